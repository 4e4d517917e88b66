#pragma once

#include "tests/ui/market/market_fixture.h"
#include "ui/src/common/office_rows.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>

namespace zuvo::test {

// Clicks on the painted rows of the office lists, as the mouse does.
class OfficeRowsFixture : public PushedPageFixture {
protected:
    using PushedPageFixture::PushedPageFixture;

    // Presses the painted button of this id on the row of this key; false when it is not there.
    static bool pressRowButton(OfficeRowList* list, qint64 key, const QString& id) {
        if (!list)
            return false;
        const QRect rect = list->buttonRect(key, id);
        if (rect.isEmpty())
            return false;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        return true;
    }
    static bool hasRowButton(OfficeRowList* list, qint64 key, const QString& id) {
        return list && !list->buttonRect(key, id).isEmpty();
    }
    static const OfficeRow* rowOf(OfficeRowList* list, qint64 key) {
        const int row = list ? list->rows()->rowOf(key) : -1;
        return row < 0 ? nullptr : &list->rows()->record(row);
    }
    // Chooses the entry of a drop-down as the user does.
    static bool choose(QComboBox* box, const QString& text) {
        const int index = box ? box->findText(text) : -1;
        if (index < 0)
            return false;
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
        return true;
    }
    static QStringList entries(QComboBox* box) {
        QStringList texts;
        for (int i = 0; box && i < box->count(); ++i)
            texts.append(box->itemText(i));
        return texts;
    }
};

} // namespace zuvo::test
