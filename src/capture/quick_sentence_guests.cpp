#include "capture/quick_sentence_guests.h"

#include <QRegularExpressionMatchIterator>

#include <algorithm>

#include "capture/text_forms.h"

namespace velmora::QuickSentence {
using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kShortestSingleName = 3;

QList<NameWord> wordsOf(const QString& text) {
    QList<NameWord> words;
    QRegularExpressionMatchIterator matches =
        regex(uR"re((?<![\p{L}\d@#!%&+._-])\p{L}[\p{L}'’]*(?![\p{L}\d@_-]|\.\p{L}))re"_s).globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        words.append({match.capturedStart(0), match.capturedEnd(0), nameKey(match.captured(0))});
    }
    return words;
}

QStringView between(const QString& text, qint64 from, qint64 to) {
    return from >= to ? QStringView() : QStringView(text).mid(from, to - from);
}

// A gap between two words of one name: something, and nothing but white space.
bool isNameGap(QStringView gap) { return !gap.isEmpty() && isBlank(gap); }

QString firstNameKey(const Contact& contact) {
    const QStringList pieces = contact.name.split(u' ', Qt::SkipEmptyParts);
    return nameKey(pieces.isEmpty() ? QString() : pieces.first());
}

// A contact with the folded words it is named by, worked out once per sentence.
struct NamedContact {
    const Contact* contact;
    QStringList fullName;  // nameWords
    QString firstName;     // the key of the name's first word
};

QList<NamedContact> named(const QList<Contact>& contacts) {
    QList<NamedContact> roster;
    roster.reserve(contacts.size());
    for (const Contact& contact : contacts) roster.append({&contact, nameWords(contact), firstNameKey(contact)});
    return roster;
}

std::optional<ContactWords> contactIn(qint64 index, const QList<NameWord>& words, const QString& text,
                                      const QList<NamedContact>& roster) {
    for (const qint64 size : {3, 2}) {
        if (index + size > words.size()) continue;
        bool gapsBlank = true;
        QStringList keys{words[index].key};
        for (qint64 i = index + 1; i < index + size; ++i) {
            gapsBlank = gapsBlank && isNameGap(between(text, words[i - 1].end, words[i].start));
            keys.append(words[i].key);
        }
        if (!gapsBlank) continue;
        const QString phrase = keys.join(u' ');
        for (const NamedContact& entry : roster) {
            if (entry.fullName.mid(0, size).join(u' ') != phrase) continue;
            if (entry.fullName.size() >= size) return ContactWords{*entry.contact, size};
            break;  // the first match is too short a name: this window fails
        }
    }

    const QString& key = words[index].key;
    if (characterCount(key) < kShortestSingleName) return std::nullopt;
    for (const NamedContact& entry : roster) {
        if (!entry.contact->outside && entry.contact->handle == key) return ContactWords{*entry.contact, 1};
    }
    for (const NamedContact& entry : roster) {
        if (entry.firstName == key) return ContactWords{*entry.contact, 1};
    }
    return std::nullopt;
}
}  // namespace

bool isBlank(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

QStringList nameWords(const Contact& contact) {
    QStringList keys;
    for (const QString& piece : whiteSpaceWords(contact.fullName.value_or(QString()))) {
        QString key = nameKey(piece);
        if (!key.isEmpty()) keys.append(std::move(key));
    }
    return keys;
}

std::optional<ContactWords> contactAt(qint64 index, const QList<NameWord>& words, const QString& text,
                                      const QList<Contact>& contacts) {
    if (index < 0 || index >= words.size()) return std::nullopt;
    return contactIn(index, words, text, named(contacts));
}

void bareNames(const QString& text, const QList<Contact>& contacts, bool hasEventWord, QList<Span>& spans) {
    QList<Contact> usable;
    for (const Contact& contact : contacts) {
        if (hasEventWord || !contact.outside) usable.append(contact);
    }
    if (usable.isEmpty()) return;
    const QList<NameWord> words = wordsOf(text);
    if (words.isEmpty()) return;
    const QList<NamedContact> roster = named(usable);
    const qint64 count = words.size();

    qint64 i = 0;
    while (i < count) {
        const auto first = contactIn(i, words, text, roster);
        if (!first) {
            ++i;
            continue;
        }
        Span span;
        span.kind = SpanKind::guest;
        span.prio = 7;
        span.bare = true;
        span.s = words[i].start;
        span.guests.append(Guest{first->contact, std::nullopt, std::nullopt});
        qint64 next = i + first->words;
        span.e = words[next - 1].end;
        while (next < count) {
            const QStringView gap = between(text, span.e, words[next].start);
            qint64 candidate = -1;
            if (regex(uR"re(^\s*[,&]\s*$)re"_s).match(gap).hasMatch()) {
                candidate = next;
            } else if (isNameGap(gap) && (words[next].key == u"e"_s || words[next].key == u"and"_s)) {
                if (next + 1 >= count || !isNameGap(between(text, words[next].end, words[next + 1].start))) break;
                candidate = next + 1;
            } else {
                break;
            }
            const auto more = contactIn(candidate, words, text, roster);
            if (!more) break;
            span.guests.append(Guest{more->contact, std::nullopt, std::nullopt});
            next = candidate + more->words;
            span.e = words[next - 1].end;
        }
        spans.append(span);
        i = next;
    }
}

}  // namespace velmora::QuickSentence
