#include "app/backend_setup.h"

#include <QMessageBox>
#include <QTextStream>

namespace velmora {
using namespace Qt::StringLiterals;

std::optional<QString> backendSetupProblem(const std::optional<BackendConfig>& config) {
    QString what;
    if (!config) {
        what = u"Velmora has no backend to talk to."_s;
    } else if (!BackendConfig::isValidProjectUrl(config->url)) {
        // A text that does not parse at all leaves no address to quote.
        const QString written = config->url.toString(QUrl::RemoveUserInfo);
        what = written.isEmpty() ? u"The backend address is not an http or https address."_s
                                 : u"The backend address \u201C%1\u201D is not an http or https address."_s.arg(written);
    } else if (config->anonKey.isEmpty()) {
        what = u"The backend address is set, but not the backend's key."_s;
    } else {
        return std::nullopt;
    }
    return what + u"\n\nStart Velmora with ./scripts/run.sh, which starts the local backend for it, or set "
                  u"VELMORA_SUPABASE_URL and VELMORA_SUPABASE_ANON_KEY to your backend's address and anonymous key."_s;
}

int refuseToStart(const QString& problem) {
    QTextStream(stderr) << problem << '\n';
    QMessageBox box(QMessageBox::Critical, u"Velmora cannot start"_s, problem, QMessageBox::Ok);
    box.exec();
    return 1;
}

}  // namespace velmora
