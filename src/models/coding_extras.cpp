#include "models/coding_extras.h"

namespace velmora {

namespace {
thread_local std::function<QDateTime()> nowOverride;
thread_local std::function<QUuid()> newUuidOverride;
}  // namespace

QDateTime decodingNow() {
    return nowOverride ? nowOverride() : QDateTime::currentDateTimeUtc();
}

QUuid decodingNewUuid() {
    return newUuidOverride ? newUuidOverride() : QUuid::createUuid();
}

DecodingSourcesOverride::DecodingSourcesOverride(std::function<QDateTime()> now, std::function<QUuid()> newUuid)
    : previousNow_(nowOverride), previousNewUuid_(newUuidOverride) {
    if (now) nowOverride = std::move(now);
    if (newUuid) newUuidOverride = std::move(newUuid);
}

DecodingSourcesOverride::~DecodingSourcesOverride() {
    nowOverride = std::move(previousNow_);
    newUuidOverride = std::move(previousNewUuid_);
}

JsonEncodeError::JsonEncodeError(QString value, QString description)
    : std::runtime_error(description.toStdString()), value_(std::move(value)), description_(std::move(description)) {}

}  // namespace velmora
