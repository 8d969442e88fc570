#pragma once
// Bundle members whose repositories come with later subsystems. Each is an empty interface
// until its subsystem declares the operations and the backend implementation.

namespace velmora {

class CalendarRepositoring {
public:
    virtual ~CalendarRepositoring() = default;
};

class AreaRepositoring {
public:
    virtual ~AreaRepositoring() = default;
};

class IntegrationsRepositoring {
public:
    virtual ~IntegrationsRepositoring() = default;
};

class GmailRepositoring {
public:
    virtual ~GmailRepositoring() = default;
};

class GamificationRepositoring {
public:
    virtual ~GamificationRepositoring() = default;
};

class ContactsRepositoring {
public:
    virtual ~ContactsRepositoring() = default;
};

class FileSearchRepositoring {
public:
    virtual ~FileSearchRepositoring() = default;
};

}  // namespace velmora
