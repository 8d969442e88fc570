#pragma once
// The marker being typed at the end of a sentence ("#project", "%workspace", "@person",
// "@@person" for the sticky one) and the choices that match it, as the capture fields list them.
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

#include "capture/task_sentence.h"

namespace velmora {

struct CaptureMarkerItem {
    QUuid id;
    QString name;                   // the line shown
    std::optional<QString> detail;  // "@nickname", or the e-mail
    std::optional<QString> insert;  // written into the sentence; `name` when absent
    bool isAi = false;

    static CaptureMarkerItem fromMember(const MemberLite& member);
    friend bool operator==(const CaptureMarkerItem&, const CaptureMarkerItem&) = default;
};

struct CaptureMarker {
    enum class Kind { project, workspace, person };

    Kind kind = Kind::project;
    QString query;       // after the marker character, up to the end of the text
    qint64 start = 0;    // UTF-16 offset of the marker's first character
    bool sticky = false;  // "@@"

    static constexpr qsizetype kItemLimit = 8;

    // The marker character of a kind and back ("#", "%", "@"); none for any other text.
    static QChar character(Kind kind);
    static std::optional<Kind> kindFrom(const QString& raw);

    // The marker of the text's last word, when it is of an allowed kind.
    static std::optional<CaptureMarker> current(const QString& text, const QSet<Kind>& allowed);
    // The choices for this marker: at most eight, in roster order; the workspace the sentence is
    // typed in is never offered.
    QList<CaptureMarkerItem> items(const QList<ProjectLite>& projects, const QList<WorkspaceLite>& workspaces,
                                   const std::optional<QUuid>& currentWorkspaceId, const QList<MemberLite>& members) const;
    // Records whose folded name contains the folded query, at most eight.
    template <typename Named>
    static QList<Named> filterByName(const QList<Named>& records, const QString& query);
    // The text with the pick written in place of the marker, and one blank after it.
    QString writingPick(const QString& text, const CaptureMarkerItem& item) const;

    friend bool operator==(const CaptureMarker&, const CaptureMarker&) = default;

private:
    static QString foldedQuery(const QString& query);
    static bool nameContains(const QString& name, const QString& foldedQuery);
};

size_t qHash(CaptureMarker::Kind kind, size_t seed = 0);

template <typename Named>
QList<Named> CaptureMarker::filterByName(const QList<Named>& records, const QString& query) {
    const QString folded = foldedQuery(query);
    QList<Named> out;
    for (const Named& record : records) {
        if (out.size() >= kItemLimit) break;
        if (folded.isEmpty() || nameContains(record.name, folded)) out.append(record);
    }
    return out;
}

}  // namespace velmora
