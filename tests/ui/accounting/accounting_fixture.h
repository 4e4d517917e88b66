#pragma once

#include "core/src/models/membership.h"
#include "tests/support/core/accounting_routes.h"
#include "tests/support/core/wait_until.h"
#include "tests/support/ui/page_fixture.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/accounting/accounting_screen.h"
#include "ui/src/common/busy_button.h"

#include <QtWidgets/QTabBar>

#include <optional>

namespace zuvo::test {

inline constexpr qint64 kBooks = 12;

// A member of laboratory 12 with role and these permission names.
inline Membership memberOf(const char* role, QStringList permissions) {
    Membership m;
    m.providerId = kBooks;
    m.role = StaffRole::parse(QString::fromUtf8(role));
    m.permissions = std::move(permissions);
    return m;
}

// The accounting screen pushed above "/" against a stand-in server that keeps the sample books.
class AccountingFixture : public PageFixture {
protected:
    QString path(const char* tail) const {
        return accounting::pathOf(kBooks, QString::fromUtf8(tail));
    }

    void openBooks(std::optional<Membership> membership = std::nullopt) {
        accounting::serveBooks(server(), kBooks);
        start(homeOnly(), QSize(900, 1000));
        push([this, membership](const kit::PageContext& page) {
            return new AccountingScreen(container(), kBooks, membership, page);
        });
        ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
    }
    AccountingScreen* screen() const { return qobject_cast<AccountingScreen*>(page()); }

    QStringList tabTitles() const {
        QStringList titles;
        for (int i = 0; screen() && i < screen()->tabBar()->count(); ++i)
            titles.append(screen()->tabBar()->tabText(i));
        return titles;
    }
    // Shows the tab of this title; its page, nullptr when the member has no such tab.
    QWidget* showTab(const QString& title) {
        const QStringList all{u"الملخص والتقارير"_s, u"الخزنات والمصروفات"_s, u"الشجرة والقيود"_s};
        QTabBar* bar = screen()->tabBar();
        for (int b = 0; b < bar->count(); ++b)
            if (bar->tabText(b) == title)
                bar->setCurrentIndex(b);
        return screen()->tabPage(int(all.indexOf(title)));
    }
    // Waits until every GET of path seen so far has been answered and a widget named name shows.
    bool shows(const QString& name) {
        return waitUntil([&] { return named<QWidget>(name) && named<QWidget>(name)->isVisible(); });
    }
};

} // namespace zuvo::test
