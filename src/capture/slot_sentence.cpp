#include "capture/slot_sentence.h"

#include <algorithm>

#include "capture/quick_sentence_choice.h"
#include "capture/regex_cache.h"
#include "capture/task_sentence_reader.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace SlotSentence {

namespace {
constexpr qint64 kMinuteMs = 60'000;

// Overwrites a stretch unit by unit, so that nothing in it reads as a day or a time.
void overwrite(QString& text, qint64 start, qint64 length) {
    const qint64 from = std::clamp<qint64>(start, 0, text.size());
    const qint64 to = std::clamp<qint64>(start + length, from, text.size());
    for (qint64 i = from; i < to; ++i) text[i] = u'\u00A6';
}

qsizetype firstTitled(const QList<NaturalTaskResult>& tasks) {
    const auto found =
        std::find_if(tasks.cbegin(), tasks.cend(), [](const NaturalTaskResult& t) { return !t.title.isEmpty(); });
    return found == tasks.cend() ? -1 : found - tasks.cbegin();
}
}  // namespace

std::optional<ParsedWorkspace> Reading::workspace() const {
    for (const NaturalTaskResult& segment : segments) {
        if (segment.workspace) return segment.workspace;
    }
    return std::nullopt;
}

QString eventText(const QString& text) {
    QString head = text;
    if (const auto chain = Rx::Cache::regex(uR"re((?:\s+([<>]))+\s+)re"_s)) {
        if (const QRegularExpressionMatch marker = chain->match(text); marker.hasMatch())
            head = text.left(marker.capturedStart());
    }
    const qsizetype length =
        NaturalLanguageTask::extractChecklist(NaturalLanguageTask::splitDescription(head).title).text.size();
    QString words = text.left(length);
    for (const NaturalLanguageTask::TextStretch& quoted : NaturalLanguageTask::quotedStretches(words))
        overwrite(words, quoted.location, quoted.length);
    QRegularExpressionMatchIterator links = QuickSentence::regex(uR"re(https?://\S+)re"_s).globalMatch(words);
    while (links.hasNext()) {
        const QRegularExpressionMatch link = links.next();
        overwrite(words, link.capturedStart(), link.capturedLength());
    }
    return words;
}

Reading read(const QString& text, const QDateTime& start, const QDateTime& end, const ParseOptions& options,
             const Calendar& calendar) {
    const QuickSentence::Context context{options.now, {}, {}, calendar};
    const QDateTime day = calendar.startOfDay(start);
    const qint64 startMinute = day.msecsTo(start) / kMinuteMs;
    const qint64 endMinute = day.msecsTo(end) / kMinuteMs;
    QuickSentence::Base base{day, std::max<qint64>(startMinute, 0), 0};
    base.end = std::min<qint64>(std::max(endMinute, base.start + 5), 1440);

    const QuickSentence::Facts facts = QuickSentence::readTask(eventText(text), base, context);

    Reading reading{{}, start, end, facts.spans};
    QString rest = text;
    if (!facts.spans.isEmpty()) {
        QList<QuickSentence::Span> spans = facts.spans;
        std::stable_sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.s > b.s; });
        for (const QuickSentence::Span& span : spans) {
            const qint64 from = std::clamp<qint64>(span.s, 0, rest.size());
            const qint64 to = std::clamp<qint64>(span.e, from, rest.size());
            rest.replace(from, to - from, u" "_s);
        }
        const QDateTime placedDay = calendar.startOfDay(facts.day);
        reading.start = placedDay.addSecs(facts.start * 60);
        reading.end = placedDay.addSecs(facts.end * 60);
    }

    reading.segments = NaturalLanguageTask::parseChain(rest, options);
    const bool timeSaid = facts.hasSpan(QuickSentence::SpanKind::time) || facts.hasSpan(QuickSentence::SpanKind::range);
    if (const qsizetype first = firstTitled(reading.segments); first >= 0 && reading.segments[first].scheduledAt) {
        NaturalTaskResult& task = reading.segments[first];
        if (!timeSaid) {
            const qint64 length = reading.start.msecsTo(reading.end);
            reading.start = *task.scheduledAt;
            reading.end = reading.start.addMSecs(length);
        }
        task.scheduledAt.reset();
        task.scheduledLabel.reset();
    }
    return reading;
}

}  // namespace SlotSentence

QuickCreateTasks QuickCreateTasks::prepared() const {
    QuickCreateTasks request = *this;
    const qsizetype first = SlotSentence::firstTitled(request.chain);
    if (first >= 0 && request.chain[first].scheduledAt) {
        NaturalTaskResult& task = request.chain[first];
        const qint64 length = request.start.msecsTo(request.end);
        request.start = *task.scheduledAt;
        request.end = request.start.addMSecs(length);
        task.scheduledAt.reset();
        task.scheduledLabel.reset();
    }
    const qint64 slotMinutes = std::max<qint64>(request.start.msecsTo(request.end) / SlotSentence::kMinuteMs, 15);
    for (NaturalTaskResult& task : request.chain) {
        if (!task.priorityMatched) task.priority = fallbackPriority;
    }
    if (first >= 0 && !request.chain[first].durationMinutes) request.chain[first].durationMinutes = slotMinutes;
    return request;
}

}  // namespace velmora
