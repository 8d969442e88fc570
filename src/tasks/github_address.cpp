#include "tasks/github_address.h"

#include <QString>
#include <QStringList>

namespace velmora {

namespace {

// The host is searched anywhere in the text: what stands before it (scheme, "www.", other
// words) is neither required nor examined.
bool looksLikeGitHubAddress(QStringView text, QStringView kind) {
    const QString lowered = text.toString().toLower();
    static const QString host = QStringLiteral("github.com/");
    const qsizetype at = lowered.indexOf(host);
    if (at < 0) return false;
    const QStringList pieces = QStringView(lowered).mid(at + host.size()).toString().split(u'/', Qt::SkipEmptyParts);
    if (pieces.size() < 4 || pieces[2] != kind) return false;
    // Any numeric character counts towards the run; only ASCII digits then parse, so other
    // numerals (Arabic-Indic digits, say) fail here rather than being cut short.
    const QString& number = pieces[3];
    qsizetype run = 0;
    while (run < number.size() && number[run].isNumber()) ++run;
    if (run == 0) return false;
    bool ok = false;
    const QStringView digits = QStringView(number).left(run);
    for (QChar c : digits)
        if (c < u'0' || c > u'9') return false;
    digits.toLongLong(&ok, 10);
    return ok;
}

}  // namespace

bool looksLikePrURL(QStringView text) { return looksLikeGitHubAddress(text, u"pull"); }
bool looksLikeIssueURL(QStringView text) { return looksLikeGitHubAddress(text, u"issues"); }

}  // namespace velmora
