// What a later launch hands the running instance over its socket. Any bytes: a message they
// read as is written back as bytes that read the same. The launch request the running instance
// makes of an open message is handed on unchanged: its arguments read as the same request.
#include <QDir>

#include "fuzz_support.h"
#include "platform/single_instance.h"

using namespace velmora;

VELMORA_FUZZ_TARGET(bytes) {
    const auto message = InstanceMessage::decode(bytes);
    if (!message) return;
    fuzz::check(InstanceMessage::decode(message->encode()) == message, "a message written reads the same",
                QString::fromUtf8(message->encode()));
    if (message->kind != InstanceMessage::Kind::open) return;
    const LaunchRequest request = LaunchRequest::fromArguments(message->arguments, QStringLiteral("/home/fuzz/work"));
    const LaunchRequest handedOn = LaunchRequest::fromArguments(request.toArguments(), QDir::rootPath());
    fuzz::check(handedOn == request, "a launch request is handed on unchanged", request.toArguments().join(u'\n'));
}
