#pragma once
// Log categories are named after the subsystem and the area: "com.velmora.mac.<category>".
// Each area defines its categories in one .cpp and declares them where they are shared:
//
//     // outbox.cpp
//     VELMORA_LOGGING_CATEGORY(lcOutbox, "outbox")
//     ...
//     qCInfo(lcOutbox) << "replayed" << count << "writes";
//
// The few areas of the "com.velmora" subsystem (presence, team chat) use
// VELMORA_LOGGING_CATEGORY_IN(lcPresence, VELMORA_LOG_SUBSYSTEM_SHARED, "presence").
#include <QLoggingCategory>

#define VELMORA_LOG_SUBSYSTEM "com.velmora.mac"
#define VELMORA_LOG_SUBSYSTEM_SHARED "com.velmora"

#define VELMORA_DECLARE_LOGGING_CATEGORY(name) Q_DECLARE_LOGGING_CATEGORY(name)
#define VELMORA_LOGGING_CATEGORY(name, category) Q_LOGGING_CATEGORY(name, VELMORA_LOG_SUBSYSTEM "." category)
#define VELMORA_LOGGING_CATEGORY_IN(name, subsystem, category) Q_LOGGING_CATEGORY(name, subsystem "." category)

namespace velmora {
// The foundation's own category ("com.velmora.mac.foundation"): defaults file and async helpers.
VELMORA_DECLARE_LOGGING_CATEGORY(lcFoundation)
}  // namespace velmora
