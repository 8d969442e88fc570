// A rich note's file against the local backend: stored publicly under its cleaned name, the
// limit's exact size accepted, and no attachment row made for it.
#include <gtest/gtest.h>

#include "repositories_live/live_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

struct NoteUploadLive : test::LiveRepositories {
    TaskDetailRepositoring& details() { return *owner.repos.taskDetail; }
};

TEST_F(NoteUploadLive, TheFileIsServedPubliclyAndIsNoAttachment) {
    TaskInsert insert;
    insert.id = QUuid::createUuid();
    insert.projectId = project;
    insert.title = u"Note with a picture"_s;
    const QUuid id = test::finish(owner.repos.task->createTask(insert)).id;

    const QByteArray bytes = "GIF89a tiny";
    const QUrl url = test::finish(details().uploadNoteFile(id, u"sketch 1?.gif"_s, bytes));
    const QString prefix = test::localBackend()->url + u"/storage/v1/object/public/attachments/"_s + uuidLower(id) + u'/';
    ASSERT_TRUE(url.toString().startsWith(prefix)) << url.toString().toStdString();
    EXPECT_TRUE(url.toString().endsWith(u"-sketch_1_.gif"_s));
    const auto served = test::sendBlocking("GET", url.toString(), {}, {}, 10000);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->body, bytes);
    EXPECT_TRUE(test::finish(details().fetchAttachments(id)).isEmpty());

    const QUrl big = test::finish(details().uploadNoteFile(id, u"exact.bin"_s, QByteArray(52'428'800, '\0')));
    EXPECT_TRUE(big.isValid());
}

}  // namespace
}  // namespace velmora
