// A sentence typed on a drawn calendar block (or a slot), read against the fixed contacts and
// areas at the fixed moment for every kind of block. Every span lies inside the sentence; the
// facts keep their times within the day and name each guest once; a name being completed
// starts inside the sentence.
#include <QSet>

#include "capture/event_sentence.h"
#include "capture/slot_sentence.h"
#include "capture_roster.h"

using namespace velmora;
using namespace velmora::QuickSentence;

namespace {

void checkSpans(const QList<Span>& spans, const QString& text, const char* what) {
    for (const Span& span : spans)
        fuzz::check(fuzz::insideText(span.s, span.e, text.size()), what,
                    QStringLiteral("%1..%2 of %3").arg(span.s).arg(span.e).arg(text.size()));
}

void checkFacts(const Facts& facts, const QString& text) {
    checkSpans(facts.spans, text, "a chosen span lies inside the sentence");
    checkSpans(facts.foreign, text, "a foreign span lies inside the sentence");
    for (qsizetype i = 1; i < facts.spans.size(); ++i)
        fuzz::check(facts.spans[i - 1].s <= facts.spans[i].s, "chosen spans come by start");
    fuzz::check(0 <= facts.start && facts.start <= facts.end && facts.end <= 1440, "the times lie within the day",
                QStringLiteral("%1–%2").arg(facts.start).arg(facts.end));
    QSet<QString> keys;
    for (const Guest& guest : facts.guests) {
        fuzz::check(!keys.contains(guest.key()), "each guest once", guest.key());
        keys.insert(guest.key());
    }
}

}  // namespace

VELMORA_FUZZ_TARGET(bytes) {
    const QString text = QString::fromUtf8(bytes);
    const Context& context = fuzz::eventRoster();
    const Base base{context.now, 600, 660};
    const QList<Contact> outside{{fuzz::rosterId(200), QStringLiteral("guest1"), QStringLiteral("Guest One"),
                                  QStringLiteral("guest1@partner.io"), true, std::nullopt}};

    checkSpans(scan(text, context), text, "a scanned span lies inside the sentence");
    blockKind(text, context);
    for (const BlockDraft::Kind kind : {BlockDraft::Kind::event, BlockDraft::Kind::task, BlockDraft::Kind::slot}) {
        const Pick pick = findSpans(text, kind, context);
        checkSpans(pick.spans, text, "a picked span lies inside the sentence");
        const Facts facts = read(pick, base, context);
        checkFacts(facts, text);
        occurrenceDays(facts, context.calendar);
        if (const auto completing = pending(text, kind, facts, context.contacts, outside))
            fuzz::check(completing->s >= 0 && completing->s <= text.size(), "a completion starts inside the sentence");
    }
    checkFacts(readTask(text, base, context), text);

    const QString event = SlotSentence::eventText(text);
    fuzz::check(event.size() <= text.size(), "the first task's words are a part of the sentence");
    const SlotSentence::Reading slot =
        SlotSentence::read(text, base.day, base.day.addSecs(3600), fuzz::taskRoster(), context.calendar);
    checkSpans(slot.placedBy, text, "the words that placed the slot lie inside the sentence");
    fuzz::check(slot.start <= slot.end, "a slot does not end before it starts");
}
