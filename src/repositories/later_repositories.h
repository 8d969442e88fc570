#pragma once
// Bundle members whose repositories come with later subsystems. Each is an empty interface
// until its subsystem declares the operations and the backend implementation.

namespace velmora {

class ProjectRepositoring {
public:
    virtual ~ProjectRepositoring() = default;
};

class CalendarRepositoring {
public:
    virtual ~CalendarRepositoring() = default;
};

class NotificationRepositoring {
public:
    virtual ~NotificationRepositoring() = default;
};

class IntegrationsRepositoring {
public:
    virtual ~IntegrationsRepositoring() = default;
};

}  // namespace velmora
