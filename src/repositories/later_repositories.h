#pragma once
// Bundle members whose repositories come with later subsystems. Each is an empty interface
// until its subsystem declares the operations and the backend implementation.

namespace velmora {

class IntegrationsRepositoring {
public:
    virtual ~IntegrationsRepositoring() = default;
};

class GmailRepositoring {
public:
    virtual ~GmailRepositoring() = default;
};

}  // namespace velmora
