#include "capture/quick_sentence_completion.h"

#include <QSet>

#include "capture/regex_cache.h"
#include "capture/text_forms.h"

namespace velmora::QuickSentence {
using namespace Qt::StringLiterals;

namespace {
QSet<QString> invitedAddresses(const Facts& facts) {
    QSet<QString> addresses;
    for (const Guest& guest : facts.guests) {
        if (guest.contact)
            addresses.insert(lowerCased(guest.contact->email));
        else if (guest.email)
            addresses.insert(lowerCased(*guest.email));
    }
    return addresses;
}

Pending completion(qint64 start, bool at, bool mail, QString prefix, QList<Contact> candidates) {
    return {start, at, mail, std::move(prefix), std::move(candidates)};
}
}  // namespace

std::optional<Pending> pending(const QString& text, BlockDraft::Kind kind, const Facts& facts,
                               const QList<Contact>& contacts, const QList<Contact>& outsideContacts) {
    if (kind == BlockDraft::Kind::task) return std::nullopt;
    const QSet<QString> invited = invitedAddresses(facts);
    const auto isInvited = [&invited](const Contact& contact) { return invited.contains(lowerCased(contact.email)); };
    // The fragment's own start: where the replacement begins.
    const auto startOf = [](const QRegularExpressionMatch& match, int group) {
        return qint64(match.capturedStart(group));
    };

    if (const QRegularExpressionMatch address = regex(uR"re((?:^|\s)([\w.+-]+@[\w.-]*)$)re"_s).match(text);
        address.hasMatch()) {
        const QString p = lowerCased(address.captured(1));
        QList<Contact> candidates;
        for (const QList<Contact>* list : {&contacts, &outsideContacts}) {
            for (const Contact& contact : *list) {
                if (!isInvited(contact) && lowerCased(contact.email).startsWith(p)) candidates.append(contact);
            }
        }
        if (candidates.isEmpty()) return std::nullopt;
        if (candidates.size() == 1 && lowerCased(candidates.first().email) == p) return std::nullopt;
        return completion(startOf(address, 1), false, true, p, candidates);
    }

    if (const QRegularExpressionMatch named =
            regex(uR"re((?:^|\s)(?:(@)([\p{L}\d._-]*)|(with|con|and|e)\s+(\p{L}+))$)re"_s).match(text);
        named.hasMatch()) {
        const bool at = named.capturedStart(1) >= 0;
        const QString p = lowerCased(at ? named.captured(2) : named.captured(4));
        const QString connector = lowerCased(named.captured(3));
        if ((connector == u"and"_s || connector == u"e"_s) && facts.guests.isEmpty()) return std::nullopt;
        const qint64 length = characterCount(p);
        QList<Contact> candidates;
        for (const Contact& contact : contacts) {
            if (isInvited(contact)) continue;
            if (contact.handle.startsWith(p) || lowerCased(contact.name).startsWith(p) ||
                (length >= 2 && lowerCased(contact.email).startsWith(p)))
                candidates.append(contact);
        }
        if (at && length >= 2) {
            for (const Contact& contact : outsideContacts) {
                if (!isInvited(contact) &&
                    (lowerCased(contact.email).startsWith(p) || lowerCased(contact.name).startsWith(p)))
                    candidates.append(contact);
            }
        }
        if (candidates.isEmpty()) return std::nullopt;
        if (!at && candidates.size() == 1 && candidates.first().handle == p) return std::nullopt;
        return completion(at ? startOf(named, 1) : startOf(named, 4), at, false, p, candidates);
    }

    if (const QRegularExpressionMatch bare = regex(uR"re((?:^|\s)(\p{L}{3,})$)re"_s).match(text); bare.hasMatch()) {
        const QString k = nameKey(bare.captured(1));
        QList<Contact> candidates;
        for (const Contact& contact : contacts) {
            if (!isInvited(contact) && !contact.outside &&
                (contact.handle.startsWith(k) || nameKey(contact.name).startsWith(k)))
                candidates.append(contact);
        }
        if (candidates.isEmpty()) return std::nullopt;
        const bool exact = std::any_of(candidates.cbegin(), candidates.cend(), [&k](const Contact& contact) {
            return contact.handle == k || nameKey(contact.name) == k;
        });
        if (exact) return std::nullopt;
        return completion(startOf(bare, 1), false, false, k, candidates);
    }
    return std::nullopt;
}

QString accept(const QString& text, qint64 start, bool at, bool mail, const Contact& contact) {
    QString token;
    if (mail || contact.outside || contact.handle.isEmpty())
        token = lowerCased(contact.email);
    else if (at)
        token = u'@' + contact.handle;
    else if (contact.handle == nameKey(contact.name))
        token = contact.name;
    else
        token = contact.fullName.value_or(contact.name);
    return text.left(start) + token + u' ';
}

QString handleKey(const std::optional<QString>& handle, const std::optional<QString>& fullName, const QString& email) {
    if (handle) return nameKey(*handle);
    const QString first = fullName ? fullName->split(u' ', Qt::SkipEmptyParts).value(0) : QString();
    if (!first.isEmpty()) return nameKey(first);
    return nameKey(email.section(u'@', 0, 0));
}

}  // namespace velmora::QuickSentence
