#pragma once
// What the sentence targets read against: a fixed roster (members with nicknames and e-mails,
// two AI members; projects; workspaces; contacts and areas of the calendar) and the fixed
// moment, with ids that never change so an input always reads the same.
#include <QTimeZone>

#include "capture/event_sentence.h"
#include "capture/task_sentence.h"
#include "fuzz_support.h"

namespace velmora::fuzz {

inline QUuid rosterId(int n) { return QUuid(0x0f8fad5b, 0xd9cb, 0x469f, 0xa1, 0x65, 0x70, 0x86, 0x77, 0x28, 0x95, quint8(n)); }

inline const ParseOptions& taskRoster() {
    static const ParseOptions options = [] {
        using namespace Qt::StringLiterals;
        ParseOptions o;
        const struct {
            const char16_t* name;
            const char16_t* nickname;
            MemberKind kind;
        } people[] = {{u"Elena Rossi", u"ele", MemberKind::human},   {u"Marco Bianchi", nullptr, MemberKind::human},
                      {u"Ann Lee", u"annie", MemberKind::human},     {u"Ann Stone", nullptr, MemberKind::human},
                      {u"Giulia Verdi", u"giu", MemberKind::human},  {u"Chen Wu", nullptr, MemberKind::human},
                      {u"José Núñez", u"pepe", MemberKind::human},   {u"Scout", nullptr, MemberKind::ai},
                      {u"Atlas", nullptr, MemberKind::ai}};
        int n = 0;
        for (const auto& p : people) {
            const QString name = QString::fromUtf16(p.name);
            o.members.append({.userId = rosterId(++n),
                              .fullName = name,
                              .email = name.toLower().replace(u' ', u'.') + u"@example.com"_s,
                              .kind = p.kind,
                              .nickname = p.nickname ? std::optional(QString::fromUtf16(p.nickname)) : std::nullopt,
                              .timeZone = u"Europe/Rome"_s});
        }
        for (const char16_t* project : {u"Launch", u"Lancio", u"Website", u"Mobile app", u"Design system", u"Ops"})
            o.projects.append({rosterId(++n), QString::fromUtf16(project)});
        o.workspaces = {{rosterId(++n), u"Design"_s}, {rosterId(++n), u"Ops"_s}};
        o.now = fixedNow();
        return o;
    }();
    return options;
}

inline const QuickSentence::Context& eventRoster() {
    static const QuickSentence::Context context = [] {
        using namespace Qt::StringLiterals;
        const QTimeZone rome("Europe/Rome");
        QuickSentence::Context c{fixedNow(), {}, {}, Calendar(rome, 2)};
        int n = 100;
        for (const MemberLite& member : taskRoster().members) {
            const QString handle = QuickSentence::handleKey(member.nickname, member.fullName, member.email);
            c.contacts.append({rosterId(++n), handle, member.fullName->section(u' ', 0, 0), member.email, false,
                               member.fullName});
        }
        c.contacts.append({rosterId(++n), u"nora"_s, u"Nora"_s, u"nora@partner.io"_s, true, std::nullopt});
        for (const char16_t* area : {u"Design", u"Vendite", u"Marketing", u"Ops"})
            c.areas.append({rosterId(++n), QString::fromUtf16(area), u"#3b82f6"_s, false});
        return c;
    }();
    return context;
}

// Every range lies inside a text of `length` UTF-16 units and runs forwards.
inline bool insideText(qint64 start, qint64 end, qint64 length) { return 0 <= start && start <= end && end <= length; }

}  // namespace velmora::fuzz
