#pragma once
// A bearer token that stays as set, for tests and benchmarks acting as one known user or as the
// service role; an empty token sends the anonymous key.
#include <QString>

#include "backend/supabase_client.h"

namespace velmora {

struct FixedAccessToken final : AccessTokenProvider {
    QString token;
    QString accessToken() const override { return token; }
};

}  // namespace velmora
