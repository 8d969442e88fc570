#pragma once
// Gmail as the backend's "gmail-native" function and the suggestions table carry it: the user's
// connected Gmail accounts, and the tasks the backend proposes from their mail.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "foundation/shared_enums.h"

namespace velmora {

struct GmailConnection {
    QUuid id;
    std::optional<QString> accountEmail;
    bool isEnabled = true;
    QList<QString> mutedSenders;

    static GmailConnection fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const GmailConnection&, const GmailConnection&) = default;
};
size_t qHash(const GmailConnection& value, size_t seed = 0);

// A task proposed from one e-mail.
struct EmailTaskSuggestion {
    QUuid id;
    std::optional<QString> subject;
    std::optional<QString> sender;  // the From header as it came, e.g. "Ada Lovelace <ada@example.com>"
    std::optional<QString> snippet;
    // Missing from the row: the subject, else "Something from your inbox". An empty title stays.
    QString proposedTitle;
    std::optional<QDateTime> proposedDeadline;
    std::optional<TaskPriority> proposedPriority;
    std::optional<double> confidence;

    // Who sent it, for people: the display name of the From header without its quotes, else
    // its address, else "Someone".
    QString senderName() const;

    static EmailTaskSuggestion fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const EmailTaskSuggestion&, const EmailTaskSuggestion&) = default;
};
size_t qHash(const EmailTaskSuggestion& value, size_t seed = 0);

}  // namespace velmora
