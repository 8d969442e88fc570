#include "models/profile.h"

#include <QTextBoundaryFinder>

#include "foundation/hashing.h"

namespace velmora {

using namespace Qt::StringLiterals;

qint64 normalisedBlockMinutes(std::optional<qint64> minutes) {
    if (!minutes || *minutes <= 0) return 30;
    return std::clamp<qint64>(*minutes, 5, 480);
}

Profile Profile::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .email = in.defaulted<QString>("email"_L1, QString()),
        .fullName = in.optional<QString>("full_name"_L1),
        .kind = in.defaulted<MemberKind>("kind"_L1, MemberKind::human),
        .avatarUrl = in.optional<QString>("avatar_url"_L1),
        .headline = in.optional<QString>("headline"_L1),
        .pronouns = in.optional<QString>("pronouns"_L1),
        .timezone = in.optional<QString>("timezone"_L1),
        .avatarRing = in.optional<QString>("avatar_ring"_L1),
        .calendarVisibility = in.defaulted<CalendarVisibility>("calendar_visibility"_L1, CalendarVisibility::busy),
        .focusSoundtrackUrl = in.optional<QString>("focus_soundtrack_url"_L1),
        .defaultWorkspaceId = in.optional<QUuid>("default_workspace_id"_L1),
        .defaultBlockMinutes = normalisedBlockMinutes(in.optional<qint64>("default_block_minutes"_L1)),
        .isAdmin = in.defaulted<bool>("is_admin"_L1, false),
        .onboardingWelcomeSeen = in.defaulted<bool>("onboarding_welcome_seen"_L1, false),
        .onboardingTourCompleted = in.defaulted<bool>("onboarding_tour_completed"_L1, false),
        .onboardingChecklistDismissed = in.defaulted<bool>("onboarding_checklist_dismissed"_L1, false),
    };
}

void Profile::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("email"_L1, email);
    out.writeIfPresent("full_name"_L1, fullName);
    out.write("kind"_L1, kind);
    out.writeIfPresent("avatar_url"_L1, avatarUrl);
    out.writeIfPresent("headline"_L1, headline);
    out.writeIfPresent("pronouns"_L1, pronouns);
    out.writeIfPresent("timezone"_L1, timezone);
    out.writeIfPresent("avatar_ring"_L1, avatarRing);
    out.write("calendar_visibility"_L1, calendarVisibility);
    out.writeIfPresent("focus_soundtrack_url"_L1, focusSoundtrackUrl);
    out.writeIfPresent("default_workspace_id"_L1, defaultWorkspaceId);
    out.write("default_block_minutes"_L1, defaultBlockMinutes);
    out.write("is_admin"_L1, isAdmin);
    out.write("onboarding_welcome_seen"_L1, onboardingWelcomeSeen);
    out.write("onboarding_tour_completed"_L1, onboardingTourCompleted);
    out.write("onboarding_checklist_dismissed"_L1, onboardingChecklistDismissed);
}

QString Profile::displayName() const {
    if (fullName && !fullName->isEmpty()) return *fullName;
    if (kind == MemberKind::ai) return headline ? *headline : u"AI teammate"_s;
    return email;
}

QString Profile::initials() const {
    const QString& source = (fullName && !fullName->isEmpty()) ? *fullName : email;
    // Only the space character separates words: a tab-joined name is one word.
    const QStringList words = source.split(u' ', Qt::SkipEmptyParts);
    QString letters;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i) {
        // The first user-perceived character, with any accents that belong to it.
        const QString& word = words.at(i);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
        const qsizetype end = finder.toNextBoundary();
        letters += word.left(end > 0 ? end : word.size());
    }
    return letters.toUpper();
}

size_t qHash(const Profile& p, size_t seed) {
    return Hasher(seed)
        .add(p.id)
        .add(p.email)
        .add(p.fullName)
        .add(p.kind)
        .add(p.avatarUrl)
        .add(p.headline)
        .add(p.pronouns)
        .add(p.timezone)
        .add(p.avatarRing)
        .add(p.calendarVisibility)
        .add(p.focusSoundtrackUrl)
        .add(p.defaultWorkspaceId)
        .add(p.defaultBlockMinutes)
        .add(p.isAdmin)
        .add(p.onboardingWelcomeSeen)
        .add(p.onboardingTourCompleted)
        .add(p.onboardingChecklistDismissed)
        .result();
}

}  // namespace velmora
