#pragma once
// Session changes as an ordered stream. Every subscriber gets its own queue: it first receives
// `initialSession` with the session known at that moment (or none), then each later change in
// the order it happened, and reads them one at a time at its own pace.
#include <optional>

#include "backend/async_stream.h"
#include "backend/auth_session.h"
#include "foundation/enum_table.h"

namespace velmora {

enum class AuthChangeEvent {
    initialSession,
    passwordRecovery,
    signedIn,
    signedOut,
    tokenRefreshed,
    userUpdated,
    userDeleted,
    mfaChallengeVerified,
};

template <>
struct EnumTable<AuthChangeEvent> {
    static constexpr std::array values{
        EnumCase{AuthChangeEvent::initialSession, "INITIAL_SESSION"},
        EnumCase{AuthChangeEvent::passwordRecovery, "PASSWORD_RECOVERY"},
        EnumCase{AuthChangeEvent::signedIn, "SIGNED_IN"},
        EnumCase{AuthChangeEvent::signedOut, "SIGNED_OUT"},
        EnumCase{AuthChangeEvent::tokenRefreshed, "TOKEN_REFRESHED"},
        EnumCase{AuthChangeEvent::userUpdated, "USER_UPDATED"},
        EnumCase{AuthChangeEvent::userDeleted, "USER_DELETED"},
        EnumCase{AuthChangeEvent::mfaChallengeVerified, "MFA_CHALLENGE_VERIFIED"},
    };
};

struct AuthEvent {
    AuthChangeEvent event = AuthChangeEvent::initialSession;
    std::optional<AuthSession> session;
    friend bool operator==(const AuthEvent&, const AuthEvent&) = default;
};

// Each subscriber's stream of session changes.
using AuthEventStream = AsyncStream<AuthEvent>;

}  // namespace velmora
