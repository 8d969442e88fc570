#pragma once
// The injectable source of new UUIDs. Everything that mints an identifier takes it from here, so
// tests can predict the ids they will see.
#include <QList>
#include <QUuid>

namespace velmora {

class UuidSource {
public:
    virtual ~UuidSource() = default;
    virtual QUuid next() = 0;

    // The process source: random version-4 ids unless a test installed another.
    static UuidSource& system();
    static void setSystem(UuidSource* source);  // nullptr restores the random source
};

// Random version-4 UUIDs from the system's secure generator.
class RandomUuidSource final : public UuidSource {
public:
    QUuid next() override;
};

// Hands out the given ids in order, then deterministic ones: 00000000-0000-4000-8000-000000000001,
// …-000000000002 and so on.
class SequenceUuidSource final : public UuidSource {
public:
    explicit SequenceUuidSource(QList<QUuid> ids = {});
    QUuid next() override;

private:
    QList<QUuid> ids_;
    qsizetype position_ = 0;
    quint64 generated_ = 0;
};

// Installs a source as the process source for its lifetime, then restores the previous one.
class ScopedUuidSource {
public:
    explicit ScopedUuidSource(UuidSource& source);
    ~ScopedUuidSource();
    ScopedUuidSource(const ScopedUuidSource&) = delete;
    ScopedUuidSource& operator=(const ScopedUuidSource&) = delete;

private:
    UuidSource* previous_;
};

}  // namespace velmora
