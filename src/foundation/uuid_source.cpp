#include "foundation/uuid_source.h"

#include <QRandomGenerator>
#include <array>
#include <atomic>
#include <cstring>

namespace velmora {
namespace {
std::atomic<UuidSource*> installedSource{nullptr};

UuidSource& randomSource() {
    static RandomUuidSource source;
    return source;
}
}  // namespace

UuidSource& UuidSource::system() {
    if (auto* source = installedSource.load()) {
        return *source;
    }
    return randomSource();
}

void UuidSource::setSystem(UuidSource* source) {
    installedSource.store(source);
}

QUuid RandomUuidSource::next() {
    // Built here from the secure generator rather than trusting QUuid::createUuid's source.
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    QByteArray bytes(16, Qt::Uninitialized);
    std::memcpy(bytes.data(), words.data(), 16);
    bytes[6] = char((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = char((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return QUuid::fromRfc4122(bytes);
}

SequenceUuidSource::SequenceUuidSource(QList<QUuid> ids) : ids_(std::move(ids)) {}

QUuid SequenceUuidSource::next() {
    if (position_ < ids_.size()) {
        return ids_[position_++];
    }
    ++generated_;
    return QUuid(0x00000000, 0x0000, 0x4000, 0x80, 0x00, uchar(generated_ >> 40), uchar(generated_ >> 32),
                 uchar(generated_ >> 24), uchar(generated_ >> 16), uchar(generated_ >> 8), uchar(generated_));
}

ScopedUuidSource::ScopedUuidSource(UuidSource& source) : previous_(installedSource.exchange(&source)) {}

ScopedUuidSource::~ScopedUuidSource() {
    installedSource.store(previous_);
}

}  // namespace velmora
