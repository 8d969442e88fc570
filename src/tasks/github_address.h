#pragma once
// Whether a typed or pasted text is the address of a GitHub pull request or issue. Yes or no only:
// the backend reads the owner, repository and number itself.
#include <QStringView>

namespace velmora {

bool looksLikePrURL(QStringView text);
bool looksLikeIssueURL(QStringView text);

}  // namespace velmora
