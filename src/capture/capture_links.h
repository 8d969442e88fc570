#pragma once
// What the capture box does around the task-sentence parser: links pasted into the sentence are
// kept apart with the task they were pasted into and handed back after parsing, and the names
// the user settled among several people are applied to every new reading.
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

#include "capture/task_sentence.h"

namespace velmora {

struct CaptureLinks {
    struct Pasted {
        QString url;          // as pasted
        qint64 segment = 0;   // the chained task it was pasted into, from 0
        friend bool operator==(const Pasted&, const Pasted&) = default;
    };

    QList<Pasted> pasted;

    // The text to show instead of `after` when the edit pasted links (which are remembered);
    // none otherwise.
    std::optional<QString> absorb(const QString& before, const QString& after);
    // The results with each remembered link added to its task (the last task for a segment past
    // the end), unless the task holds it already (ignoring case).
    QList<NaturalTaskResult> apply(QList<NaturalTaskResult> results) const;
    // The typed text, or the first remembered link when only blanks were typed.
    QString textOrFirstLink(const QString& typed) const;
};

// An ambiguous name, as the parser wrote it, → the person the user picked for it.
using NamePicks = QHash<QString, ParsedAssignee>;

// The pick joins the assignees (once) and its ambiguity goes, when the pick is a candidate.
NaturalTaskResult applyingPicks(NaturalTaskResult result, const NamePicks& picks);
QList<NaturalTaskResult> applyAmbiguousPicks(const NamePicks& picks, QList<NaturalTaskResult> results);

}  // namespace velmora
