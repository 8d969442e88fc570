#pragma once
// Teammates named in an event sentence with no "with", "@" or address in front of them: "sync
// Dora and Bruno friday 10", "pranzo Nora, Ivo e Lia", "call Dora Lina Bassi".
#include <QList>
#include <QString>

#include <optional>

#include "capture/quick_sentence.h"

namespace velmora::QuickSentence {

// One word of the sentence as the bare-name pass sees it.
struct NameWord {
    qint64 start = 0;
    qint64 end = 0;
    QString key;  // nameKey of the word
};

struct ContactWords {
    Contact contact;
    qint64 words = 1;  // how many words the name takes: 1, 2 or 3
};

// Appends one guest span (priority 7, bare) for each run of contacts' names joined by ",", "&",
// "and" or "e". Outside contacts count only when the sentence has an event word.
void bareNames(const QString& text, const QList<Contact>& contacts, bool hasEventWord, QList<Span>& spans);
// The contact named by the words from the index: the first two or three words of a full name,
// else one word equal to a teammate's handle or to a first name (at least three characters).
std::optional<ContactWords> contactAt(qint64 index, const QList<NameWord>& words, const QString& text,
                                      const QList<Contact>& contacts);
// The folded words of the contact's full name.
QStringList nameWords(const Contact& contact);
// Every character is white space (true for the empty text).
bool isBlank(QStringView text);

}  // namespace velmora::QuickSentence
