#include "ui/src/stock/choice_sheet.h"

#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/modal.h"
#include "ui/src/common/tap_card.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

QCoro::Task<std::optional<int>> chooseRow(QWidget* context, QString heading,
                                          QList<ChoiceRow> rows) {
    auto* dialog = new QDialog(context);
    dialog->setObjectName(u"choiceSheet"_s);
    dialog->setMinimumWidth(360);
    const DialogLayout layout = layOutDialog(dialog, heading);
    auto chosen = std::make_shared<std::optional<int>>();
    for (int i = 0; i < rows.size(); ++i) {
        const ChoiceRow& row = rows[i];
        auto* tap = new TapCard(TapCard::Look::Flat, dialog);
        tap->setObjectName(row.objectName);
        tap->setText(row.title);
        auto* line = new QHBoxLayout(tap);
        line->setContentsMargins(12, 8, 12, 8);
        line->setSpacing(12);
        if (!row.icon.isEmpty())
            line->addWidget(iconLabel(row.icon, mutedColor(tap), 22, tap));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(textLabel(row.title, u"choiceTitle"_s, tap));
        if (!row.subtitle.isEmpty())
            texts->addWidget(mutedText(row.subtitle, u"choiceSubtitle"_s, tap));
        line->addLayout(texts, 1);
        for (QLabel* label : tap->findChildren<QLabel*>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        QObject::connect(tap, &QAbstractButton::clicked, dialog, [dialog, chosen, i] {
            *chosen = i;
            dialog->accept();
        });
        layout.content->addWidget(tap);
    }
    co_await runModal(dialog);
    co_return *chosen;
}

} // namespace zuvo
