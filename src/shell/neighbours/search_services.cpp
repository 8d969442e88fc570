#include "shell/neighbours/search_services.h"

#include <QUrl>

#include "foundation/notification_center.h"
#include "shell/app_section.h"
#include "shell/outside_link.h"

namespace velmora {
using namespace Qt::StringLiterals;

SearchCarry& SearchCarry::shared() {
    static SearchCarry carry;
    return carry;
}

void openContact(const WorkspaceContact& contact) {
    if (contact.isMember) {
        NotificationCenter::defaultCenter().post(notifications::velmoraGoToSection, QVariant::fromValue(AppSection::team));
        return;
    }
    QUrl mail;
    mail.setScheme(u"mailto"_s);
    mail.setPath(contact.email);
    openOutsideLink(mail);
}

}  // namespace velmora
