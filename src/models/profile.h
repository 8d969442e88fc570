#pragma once
// A person's row of `profiles`, for humans and AI members alike. Embedded copies are often
// partial (id, e-mail, name, avatar, ring, kind), so everything but the id has a default.
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "foundation/shared_enums.h"

namespace velmora {

// How much of a person's calendar teammates may see.
enum class CalendarVisibility { hidden, busy, details };

template <>
struct EnumTable<CalendarVisibility> {
    static constexpr std::array values{EnumCase{CalendarVisibility::hidden, "hidden"},
                                       EnumCase{CalendarVisibility::busy, "busy"},
                                       EnumCase{CalendarVisibility::details, "details"}};
    static constexpr CalendarVisibility fallback = CalendarVisibility::busy;
};

struct Profile {
    QUuid id;
    QString email;
    std::optional<QString> fullName;
    MemberKind kind = MemberKind::human;
    std::optional<QString> avatarUrl;
    std::optional<QString> headline;
    std::optional<QString> pronouns;
    std::optional<QString> timezone;
    std::optional<QString> avatarRing;
    CalendarVisibility calendarVisibility = CalendarVisibility::busy;
    std::optional<QString> focusSoundtrackUrl;
    std::optional<QUuid> defaultWorkspaceId;
    qint64 defaultBlockMinutes = 30;
    bool isAdmin = false;
    bool onboardingWelcomeSeen = false;
    bool onboardingTourCompleted = false;
    bool onboardingChecklistDismissed = false;

    static Profile fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const Profile&, const Profile&) = default;

    // The name screens show: full name, else an AI member's headline, else the e-mail.
    QString displayName() const;
    // Up to two upper-case letters for the avatar.
    QString initials() const;
};
size_t qHash(const Profile& value, size_t seed = 0);

// A calendar block length as stored: nothing, zero or less means 30; otherwise 5 to 480.
qint64 normalisedBlockMinutes(std::optional<qint64> minutes);

}  // namespace velmora
