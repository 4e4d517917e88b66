/*
 * Checks that chat rows and picture widgets are told apart even when the server sends no ids.
 * Three messages and two identical attachments all lack one, so a size or widget stored under the
 * id alone would be shared between them.
 */
#include "tests/ui/chat/chat_thread_fixture.h"

using namespace zuvo;
using namespace zuvo::test;
using namespace Qt::StringLiterals;

namespace {

TEST_F(ChatThreadTest, MessagesAndImagesWithoutAnIdKeepTheirOwnSizeAndWidget) {
    const auto idless = [](Json m) {
        m.erase("id");
        return m;
    };
    Json noId = imageAttachment(0);
    noId.erase("id");
    Json page = Json::array({
        idless(messageJson(0, "patient", "قصيرة")),
        idless(messageJson(0, "patient", "سطر\nسطر\nسطر\nسطر\nسطر\nسطر")),
        idless(messageJson(0, "provider", "", {noId, noId})),
    });
    app.server().on(get, path, pageOf(page));
    loaded();
    auto* list = screen->listView();
    ASSERT_EQ(screen->model()->rowCount(), 3);
    const auto height = [&](int row) {
        return list->visualRect(list->model()->index(row, 0)).height();
    };
    // Rows from the oldest: the picture message, the long one, the short one.
    EXPECT_GT(height(0), 2 * chat_screens::BubbleDelegate::kImageSide);
    // The rows have one line and six lines; equal heights would mean that one row had taken over
    // the other's size.
    EXPECT_GT(height(1), height(2) + 40) << "six lines are taller than one";
    ASSERT_TRUE(waitUntil([&] { return list->images().size() == 2; }))
        << "two images without an id, two widgets";
    QList<QPoint> places;
    for (const QPointer<AuthImage>& image : list->images())
        places.append(image->pos());
    ASSERT_EQ(places.size(), 2);
    // Two widgets at the same place would look like one picture.
    EXPECT_NE(places[0], places[1]);
}

} // namespace
