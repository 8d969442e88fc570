// Files placed in a rich note: the size limit is held before anything is sent, the object goes
// beside the task's attachments under a cleaned name, and no attachment row is written.
#include <gtest/gtest.h>

#include "backend/app_error.h"
#include "repositories/repository_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid taskA = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);

struct NoteUploadTest : test::RepositoryHarness {
    TaskDetailRepositoring& details() { return *bundle.taskDetail; }
};

TEST_F(NoteUploadTest, OnlyTheStorageObjectIsWrittenAndItsPublicAddressAnswered) {
    reply(R"({"Key": "attachments/x"})");
    const QUrl url = test::finish(details().uploadNoteFile(taskA, u"whiteboard photo?.png"_s, "PNG"));
    const QString path = uuidLower(taskA) + u'/' + QString::number(clock.now().toMSecsSinceEpoch()) + u"-whiteboard_photo_.png"_s;
    ASSERT_EQ(requests().size(), 1);
    EXPECT_EQ(requests()[0].method, "POST");
    EXPECT_EQ(requests()[0].url.path(), u"/storage/v1/object/attachments/"_s + path);
    EXPECT_EQ(requests()[0].header("x-upsert"), "false");
    EXPECT_EQ(requests()[0].header("cache-control"), "max-age=3600");
    EXPECT_EQ(requests()[0].header("content-type"), "image/png");
    EXPECT_EQ(url.toString(), u"https://project.example.co/storage/v1/object/public/attachments/"_s + path);
}

TEST_F(NoteUploadTest, TheLimitIsFiftyMebibytesAndALargerFileSendsNothing) {
    QByteArray exact(52'428'800, 'x');
    reply(R"({"Key": "attachments/x"})");
    test::finish(details().uploadNoteFile(taskA, u"big.bin"_s, exact));
    EXPECT_EQ(requests().size(), 1);

    rc.transport->clear();
    exact.append('x');
    const AppError error = test::failureOf(details().uploadNoteFile(taskA, u"big.bin"_s, exact));
    EXPECT_EQ(error.kind(), AppError::Kind::invalidInput);
    EXPECT_EQ(error.userMessage(), u"\"big.bin\" is over the 50 MB limit."_s);
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(NoteUploadTest, EmptyFilesGoUpAndTheSameNameAMillisecondLaterGetsAnotherPath) {
    reply(R"({"Key": "attachments/x"})");
    const QUrl first = test::finish(details().uploadNoteFile(taskA, u"notes.txt"_s, {}));
    clock.advance(std::chrono::milliseconds(1));
    reply(R"({"Key": "attachments/y"})");
    const QUrl second = test::finish(details().uploadNoteFile(taskA, u"notes.txt"_s, {}));
    EXPECT_NE(first, second);
    EXPECT_EQ(requests().size(), 2);
}

TEST_F(NoteUploadTest, AStorageRefusalComesBackAsAnAppError) {
    rc.transport->enqueue(409, R"({"statusCode": "409", "error": "Duplicate", "message": "The resource already exists"})");
    const AppError error = test::failureOf(details().uploadNoteFile(taskA, u"a.txt"_s, "a"));
    EXPECT_NE(error.kind(), AppError::Kind::invalidInput);
}

}  // namespace
}  // namespace velmora
