#pragma once
// Completing a person being typed at the end of an event or slot sentence: an address in
// progress, an "@" handle, a name after "with", "con", "and" or "e", or a bare word of three
// letters or more.
#include <QList>
#include <QString>

#include <optional>

#include "capture/quick_sentence.h"

namespace velmora::QuickSentence {

// The fragment being typed and the contacts it may stand for (never one already invited); none
// on a task block or when nothing is left to choose.
std::optional<Pending> pending(const QString& text, BlockDraft::Kind kind, const Facts& facts,
                               const QList<Contact>& contacts, const QList<Contact>& outsideContacts);
// The text up to start, the chosen person (an address, "@handle", or the name) and one space.
QString accept(const QString& text, qint64 start, bool at, bool mail, const Contact& contact);
// The handle to store for a contact: the given one, else the full name's first word, else the
// address before its "@", as a folded key.
QString handleKey(const std::optional<QString>& handle, const std::optional<QString>& fullName, const QString& email);

}  // namespace velmora::QuickSentence
