/*
 * Checks what the list view does with attachments and text: file chips work from the keyboard,
 * images are fetched as they come into view, and a double click opens selectable text. Positions
 * come from the view and its bubble delegate, so the tests wait for the layout before they click
 * or measure. Links and images end in the fixture's fakes, which record what was asked of them.
 */
#include "tests/ui/chat/chat_thread_fixture.h"

using namespace zuvo;
using namespace zuvo::test;
using namespace Qt::StringLiterals;

namespace {

TEST_F(ChatThreadTest, FileChipsAreButtonsReachedFromTheFocusedRow) {
    // Builds a PDF attachment, which the thread shows as a chip rather than as an image.
    const auto file = [](qint64 id, const char* name) {
        Json a = Json::object();
        a["id"] = id;
        a["mime"] = "application/pdf";
        a["name"] = name;
        return a;
    };
    app.server().on(get, path,
                    pageOf({messageJson(21, "patient", "المرفقات",
                                        {file(55, "تقرير.pdf"), file(56, "فاتورة.pdf")}),
                            messageJson(20, "patient", "قبلها")}));
    // Opening a chip first asks the server for the file's link and then hands the returned address
    // to the opener, so each id needs its own answer.
    for (qint64 id : {55, 56})
        app.server().on(
            get, u"/attachments/%1/link"_s.arg(id),
            Answer::json(Json{{"url", "https://files.example/" + std::to_string(id) + ".pdf"}}));
    loaded();
    screen->activateWindow();
    // Keyboard focus depends on an active window; without it QApplication::focusWidget() may be
    // null and the key clicks would have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    auto* list = screen->listView();
    ASSERT_TRUE(waitUntil([&] { return list->chips().size() == 2; }));

    list->setFocus();
    // Message 21 is the newer of the two and so sits below 20. Its row must be current, because
    // Tab goes to the chips of the current row.
    list->setCurrentIndex(list->model()->index(screen->model()->rowOf(21), 0));
    struct Step {
        Qt::Key key;
        QString name; // of the chip that has the focus after the Tab, and that the key opens
        QString link;
    };
    for (const Step& step :
         {Step{Qt::Key_Space, u"تقرير.pdf"_s, u"https://files.example/55.pdf"_s},
          Step{Qt::Key_Return, u"فاتورة.pdf"_s, u"https://files.example/56.pdf"_s}}) {
        SCOPED_TRACE(step.name.toStdString());
        // The first Tab starts from the list and the second from the first chip, so the order of
        // the steps is the focus order under test.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* chip = qobject_cast<chat_screens::FileChip*>(QApplication::focusWidget());
        ASSERT_NE(chip, nullptr) << "Tab from the row goes to its chips in order";
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(chip);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Button);
        EXPECT_EQ(accessible->text(QAccessible::Name), step.name);
        bool handled = false;
        const auto c =
            QObject::connect(list, &chat_screens::ThreadView::fileHandled, [&] { handled = true; });
        QTest::keyClick(chip, step.key);
        ASSERT_TRUE(waitUntil([&] { return handled; }));
        QObject::disconnect(c);
        ASSERT_FALSE(opener->opened.isEmpty());
        EXPECT_EQ(opener->opened.back(), QUrl(step.link));
    }
    // Two steps, two links: a key press must not open its file twice.
    EXPECT_EQ(opener->opened.size(), 2);
    // Past the last chip Tab leaves the list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(qobject_cast<chat_screens::FileChip*>(QApplication::focusWidget()));
    EXPECT_NE(QApplication::focusWidget(), list);
}

TEST_F(ChatThreadTest, OnlyTheImagesInViewAreFetched) {
    Json page = Json::array();
    for (int i = 0; i < 40; ++i)
        page.push_back(messageJson(100 - i, "patient", "", {imageAttachment(1000 + i)}));
    app.server().on(get, path, pageOf(page));
    loaded();
    ASSERT_TRUE(waitUntil([&] { return !images->requests().empty(); }));
    ASSERT_TRUE(eventsSettled()) << "the layout and its paints are done";
    const auto shown = screen->listView()->images();
    EXPECT_GT(shown.size(), 0);
    EXPECT_LT(shown.size(), 6) << "a 600-pixel window shows a few 160-pixel images";
    EXPECT_TRUE(shown.contains({1000})) << "the newest, at the bottom, is in view";
    // There may be no more requests than images in view, which rules out both repeated fetches and
    // fetches for rows further up.
    EXPECT_LE(images->requests().size(), size_t(shown.size()));
    // The token is the one that open() stores; image requests have to carry it as well.
    EXPECT_EQ(images->requests().front().headers.front().second, QByteArray("Bearer tok"));
}

TEST_F(ChatThreadTest, ADoubleClickOnTheTextMakesItSelectable) {
    Json page = Json::array();
    page.push_back(messageJson(2, "patient", "Good morning, النتيجة جاهزة؟"));
    page.push_back(messageJson(1, "provider", "", {imageAttachment(5)}));
    app.server().on(get, path, pageOf(page));
    loaded();
    auto* list = screen->listView();
    // The cast is unchecked and relies on the view using a BubbleDelegate.
    auto* bubbles = static_cast<chat_screens::BubbleDelegate*>(list->itemDelegate());
    const QModelIndex text = screen->model()->index(screen->model()->rowOf(2));
    const QModelIndex image = screen->model()->index(screen->model()->rowOf(1));
    ASSERT_TRUE(waitUntil([&] { return !list->visualRect(text).isEmpty(); }));
    // An empty rectangle means that a double click on such a row has no text to hit.
    EXPECT_TRUE(bubbles->textRect(image, list->visualRect(image)).isEmpty())
        << "attachments only: no text line";

    const QRect at = bubbles->textRect(text, list->visualRect(text));
    // textRect() works from the row's rectangle in viewport coordinates, so its centre can be
    // clicked on the viewport directly.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at.center());
    QPlainTextEdit* selectable = list->selectable();
    ASSERT_NE(selectable, nullptr);
    EXPECT_TRUE(selectable->isReadOnly());
    EXPECT_EQ(selectable->toPlainText(), u"Good morning, النتيجة جاهزة؟"_s);
    selectable->selectAll();
    // selectedText() marks line breaks with a Unicode paragraph separator instead of a newline;
    // the body has one line, so the two compare equal.
    EXPECT_EQ(selectable->textCursor().selectedText(), u"Good morning, النتيجة جاهزة؟"_s);

    QTest::keyClick(selectable, Qt::Key_Escape);
    // The view is asked again instead of using the earlier pointer, since Escape ends the
    // selectable text.
    EXPECT_EQ(list->selectable(), nullptr);
}

} // namespace
