#pragma once
// The event sentence scan: every pass over the sentence, in a fixed order, each giving candidate
// spans (links, addresses, handles, "with" lists, bare names, video calls, all-day words, repeat
// rules and their ends, clock ranges and times, lengths, days, areas, colours). The scan keeps
// every candidate; choosing among overlapping ones is the span choice's work.
#include <QList>
#include <QString>

#include <optional>

#include "capture/quick_sentence.h"

namespace velmora::QuickSentence {

// The host fragments that make a call link a Meet or a Zoom link.
struct VideoHosts {
    QString meet;
    QString zoom;
};
const VideoHosts& videoHosts();

// Every candidate span of the sentence as typed, in the order the passes found them.
QList<Span> scan(const QString& text, const Context& context);

// The kind a sentence typed on a drawn block asks for: slot for the word "slot"; event for an
// event word, a meeting word, a video call, or a guest named after "with" or by address; else
// none (never task).
std::optional<BlockDraft::Kind> blockKind(const QString& text, const Context& context);

}  // namespace velmora::QuickSentence
