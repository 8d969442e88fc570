// Object keys of the storage service. Any text as a key: the backend resolves exactly the keys
// it accepts, each to its own file inside the bucket's folder, unchanged. A key it accepts
// reaches it unchanged from the app's public address of the object.
#include <QUrl>

#include "backend/storage_client.h"
#include "backend/supabase_client.h"
#include "backend/testing/recording_transport.h"
#include "fuzz_support.h"
#include "storage_service.h"

using namespace velmora;
using devserver::StorageService;

namespace {
const SupabaseClient& client() {
    static SupabaseClient c(BackendConfig{QUrl(QStringLiteral("https://project.example.co")), QStringLiteral("anon.key")},
                            std::make_shared<RecordingTransport>());
    return c;
}
}  // namespace

VELMORA_FUZZ_TARGET(bytes) {
    const QString key = QString::fromUtf8(bytes);
    const QString folder = QStringLiteral("/srv/velmora/data/storage/avatars");
    const bool valid = StorageService::isValidKey(key);
    const auto file = StorageService::resolvePath(folder, key);
    fuzz::check(file.has_value() == valid, "a key resolves exactly when it is valid", key);
    if (!file) return;
    fuzz::check(*file == folder + u'/' + key, "a valid key names its own file in the folder", *file);
    if (fuzz::hasNoncharacter(key)) return;

    const QUrl address = client().storage().from(QStringLiteral("avatars")).publicUrl(key);
    // What the backend's HTTP server reads of the request line.
    const QString path = QUrl::fromEncoded(address.toEncoded()).path(QUrl::FullyDecoded);
    fuzz::check(path == QStringLiteral("/storage/v1/object/public/avatars/") + key,
                "a key reaches the backend unchanged", QString::fromLatin1(address.toEncoded()));
}
