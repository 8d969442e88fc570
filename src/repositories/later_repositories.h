#pragma once
// Bundle members whose repositories come with later subsystems. Each is an empty interface
// until its subsystem declares the operations and the backend implementation.

namespace velmora {

class ApiTokenRepositoring {
public:
    virtual ~ApiTokenRepositoring() = default;
};

class AiMemberRepositoring {
public:
    virtual ~AiMemberRepositoring() = default;
};

class AiRunRepositoring {
public:
    virtual ~AiRunRepositoring() = default;
};

class AiLearningRepositoring {
public:
    virtual ~AiLearningRepositoring() = default;
};

class AiChatRepositoring {
public:
    virtual ~AiChatRepositoring() = default;
};

class ConnectionRepositoring {
public:
    virtual ~ConnectionRepositoring() = default;
};

class AutomationRepositoring {
public:
    virtual ~AutomationRepositoring() = default;
};

}  // namespace velmora
