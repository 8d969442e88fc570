#include "models/decoding_context.h"

#include "foundation/clock.h"
#include "foundation/uuid_source.h"

namespace velmora {

QDateTime decodingNow() {
    return Clock::system().now();
}

QUuid decodingNewUuid() {
    return UuidSource::system().next();
}

JsonEncodeError::JsonEncodeError(QString value, QString description)
    : std::runtime_error(description.toStdString()), value_(std::move(value)), description_(std::move(description)) {}

}  // namespace velmora
