#pragma once
// What deleting the signed-in account would do to their workspaces: which pass to another member
// and which they simply leave, with the address the user types to confirm.
#include <QList>
#include <QString>
#include <QUuid>

#include "models/coding_extras.h"

namespace velmora {

struct AccountDeletion {
    struct Handover {
        QUuid id;
        QString name;
        QString to;  // the member who takes it over, as the server names them

        static Handover fromJson(const JsonIn& in);
        friend bool operator==(const Handover&, const Handover&) = default;
    };
    struct Leaving {
        QUuid id;
        QString name;

        static Leaving fromJson(const JsonIn& in);
        friend bool operator==(const Leaving&, const Leaving&) = default;
    };

    QString email;
    QList<Handover> handovers;
    QList<Leaving> leaving;

    // The typed text, trimmed and lower-cased, is the account's address treated the same way.
    bool matchesEmail(const QString& typed) const;

    static AccountDeletion fromJson(const JsonIn& in);
    friend bool operator==(const AccountDeletion&, const AccountDeletion&) = default;
};

}  // namespace velmora
