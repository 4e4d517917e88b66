#pragma once

#include "lab/data/orders_context.h"
#include "lab/features/companies/company_statement_screen.h"
#include "lab/features/companies/lab_companies_screen.h"
#include "tests/support/ui/page_fixture.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/office_rows.h"

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

namespace zuvo::test {

// The companies page of facility 12 pushed above "/", as the desk's shortcut and the settings
// card push it, against a stand-in server.
class CompaniesFixture : public PageFixture {
protected:
    static inline const QString companiesPath = u"/provider/12/lab-companies"_s;
    static inline const QString referralsPath = u"/provider/12/lab-referrals"_s;

    CompaniesFixture()
        : PageFixture(
              std::vector<kit::Override>{lab::labIdProvider.overrideWithValue(qint64(12))}) {}

    static QString statementPath(int id) { return companiesPath + u'/' + QString::number(id); }

    void answer(const QString& path, const char* body, int status = 200) {
        server().on(get, path, Answer::json(json(body), status));
    }

    // Pushes the companies page and waits for its first tab to load.
    void openCompanies() {
        kit::ProviderContainer* c = &container();
        push([c](const kit::PageContext& page) { return new lab::LabCompaniesScreen(*c, page); });
        ASSERT_TRUE(waitUntil([&] { return loaded(u"companiesList"_s); }));
    }

    // Pushes a company's statement and waits for it to load.
    void openStatement(qint64 id) {
        kit::ProviderContainer* c = &container();
        push([c, id](const kit::PageContext& page) {
            return new lab::CompanyStatementScreen(*c, id, page);
        });
        ASSERT_TRUE(waitUntil([&] { return loaded(u"statement"_s); }));
    }

    bool loaded(const QString& list) const {
        return named<QWidget>(list) != nullptr || named<QWidget>(u"errorRetry"_s) != nullptr;
    }

    static QPushButton* confirm(QDialog* dialog) {
        return dialog ? findByName<QPushButton>(dialog, u"confirmButton"_s) : nullptr;
    }
    BusyButton* addButton() const { return named<BusyButton>(u"addCompanyButton"_s); }

    // The painted rows of the companies.
    OfficeRowList* companyRows() const { return named<OfficeRowList>(u"companyRows"_s); }
    QList<OfficeRow> companies() const {
        return companyRows() ? companyRows()->rows()->records() : QList<OfficeRow>();
    }
    QStringList companyNames() const {
        QStringList names;
        for (const OfficeRow& row : companies())
            names.append(row.title);
        return names;
    }
    // Clicks the card of the company at this place in the list, as the mouse does.
    bool pressCompany(int place) const {
        OfficeRowList* rows = companyRows();
        if (!rows || place >= rows->rows()->rowCount())
            return false;
        const QRect card = rows->visualRect(rows->rows()->index(place));
        if (card.isEmpty())
            return false;
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, card.center());
        return true;
    }
    // Clicks the edit button on the card at this place; false when it has none.
    bool pressEdit(int place) const {
        OfficeRowList* rows = companyRows();
        if (!rows || place >= rows->rows()->rowCount())
            return false;
        const QRect button = rows->buttonRect(rows->rows()->index(place), 0);
        if (button.isEmpty())
            return false;
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, button.center());
        return true;
    }
    bool editBusy(int place) const {
        OfficeRowList* rows = companyRows();
        return rows && place < rows->rows()->rowCount() &&
               rows->isBusy(rows->rows()->record(place).key, u"edit"_s);
    }
};

} // namespace zuvo::test
