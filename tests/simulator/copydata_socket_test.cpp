/*
 * Tests a Unix-socket transport that carries copy-data requests (a 32-bit dwData and a byte
 * record) to a server that answers each with a signed 32-bit value. The server fixture runs the
 * server on the test thread, and it moves only while the test pumps the poll watcher, so blocking
 * clients run on other threads or as raw sockets. The client fixture has the test play the
 * listener itself, to close connections at chosen moments. Further tests cover the socket folder
 * and path rules, the stall limit, eviction at the connection limit, many clients of a value
 * store, and a forked server short of descriptors.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <win32/copydata_client.h>
#include <win32/copydata_server.h>
#include <win32/copydata_socket_path.h>
#include <win32/copydata_wire.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "file_io.h"
#include "forked_server.h"
#include "poll_watcher.h"
#include "raw_copydata_client.h"
#include "temp_dir.h"
#include "test_support.h"

namespace {

// Requests reach the dispatch only from inside watcher.pumpUntil, which runs on the test's own
// thread.
class TCopyDataServerTest : public ::testing::Test {
 protected:
  // Every server test starts with a server already listening at a fresh path in its own temporary
  // folder.
  void SetUp() override {
    path = dir.File("Tolvane simulator");
    server = open(error);
    ASSERT_TRUE(server) << error;
  }

  // The dispatch logs dwData and calls the onRequest hook. It then answers dwData × 1000 + record
  // size, negated for dwData 7: request(3, 308) is answered 3308 and request(7, 0) is answered
  // -7000.
  std::unique_ptr<TW32CopyDataServer> open(std::string& reason, int stallLimitMs = TW32CopyDataServer::STALL_LIMIT_MS) {
    return TW32CopyDataServer::open(
        path, watcher,
        [this](uint32_t dwData, const std::vector<unsigned char>& data) {
          requests.push_back(dwData);
          if (onRequest) onRequest();
          // The sum is converted to int32_t before the sign is applied, so the negation works on a
          // signed value.
          return static_cast<int32_t>(dwData * 1000 + data.size()) * (dwData == 7 ? -1 : 1);
        },
        reason, stallLimitMs);
  }

  // Pumps the server while a well-behaved client sends one request.
  std::optional<int32_t> sendAsAClient(uint32_t dwData, int timeoutMs) {
    // The send blocks until it is answered, and only this thread's pumping serves it, so the send
    // must run on a thread of its own.
    auto answer = std::async(std::launch::async, [&]() -> std::optional<int32_t> {
      int32_t result = 0;
      if (!w32_copyDataSend(path, dwData, nullptr, 0, result, timeoutMs)) return std::nullopt;
      return result;
    });
    // The pump limit is 5 s above the client's own timeout, so a client that times out ends the
    // pumping first.
    watcher.pumpUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                      timeoutMs + 5000);
    // Empty when the send failed, either by timing out or by being refused.
    return answer.get();
  }

  // The pump stops once the client can read, which is either an answer or a closed connection;
  // answer() then tells the two apart.
  std::optional<int32_t> answerOf(TRawClient& client) {
    watcher.pumpUntil([&] { return client.readable(); });
    return client.answer();
  }

  testkit::TTempDir dir;
  std::string path, error;
  TPollWatcher watcher;
  std::unique_ptr<TW32CopyDataServer> server;
  // Each dwData that reached the dispatch, in the order it was served.
  std::vector<uint32_t> requests;
  // Runs inside the dispatch, before the answer is sent, so a test can act in the middle of
  // serving a request.
  std::function<void()> onRequest;
};

}  // namespace

// As the expectations show, a set variable is returned as it stands. An unset or empty one falls
// back to tolvane-<uid> under the given base, which only the server side (true) creates, with mode
// 0700.
TEST(TCopyDataSocketPath, FolderOfThisUserAlone) {
  testkit::TTempDir tmp;
  const std::string folder = tmp.File("tolvane-" + std::to_string(getuid()));
  std::string error;
  EXPECT_EQ(w32_copyDataSocketFolder("/run/user/1", tmp.Path(), getuid(), true, error), "/run/user/1");
  EXPECT_EQ(w32_copyDataSocketFolder(nullptr, tmp.Path(), getuid(), false, error), "") << "not made for a client";
  EXPECT_EQ(w32_copyDataSocketFolder("", tmp.Path(), getuid(), true, error), folder) << "an empty variable is unset";
  EXPECT_EQ(modeOf(folder) & 07777, 0700u);

  // Once the folder is opened to others, a client refuses it, while a server narrows it back to
  // 0700.
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(w32_copyDataSocketFolder(nullptr, tmp.Path(), getuid(), false, error), "") << "open to others: refused";
  EXPECT_EQ(w32_copyDataSocketFolder(nullptr, tmp.Path(), getuid(), true, error), folder);
  EXPECT_EQ(modeOf(folder) & 07777, 0700u) << "narrowed by the server";

  // A symbolic link, a plain file, and a folder checked for a different uid are each refused.
  rmdir(folder.c_str());
  ASSERT_EQ(symlink(tmp.Path().c_str(), folder.c_str()), 0);
  EXPECT_EQ(w32_copyDataSocketFolder(nullptr, tmp.Path(), getuid(), true, error), "") << "a link is not our folder";
  unlink(folder.c_str());
  testkit::WriteFile(folder, "x");
  EXPECT_EQ(w32_copyDataSocketFolder(nullptr, tmp.Path(), getuid(), true, error), "");
  EXPECT_EQ(w32_copyDataSocketFolder(nullptr, tmp.Path(), getuid() + 1, true, error), "") << "another user's";
}

TEST(TCopyDataSocketPath, ClassNameBecomesAFileName) {
  testkit::TTempDir runtime;
  // setenv changes the whole process, and the variable stays set for any test that runs after this
  // one.
  setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  std::string error;
  EXPECT_EQ(w32_copyDataSocketPath("Tolvane simulator", true, error), runtime.File("Tolvane simulator"));
  // "../escape" and "a/b" both hold a slash, so neither can become a plain file name in the
  // runtime folder.
  for (const char* wrong : {"", "../escape", "a/b"}) EXPECT_EQ(w32_copyDataSocketPath(wrong, true, error), "") << wrong;
  EXPECT_EQ(w32_copyDataSocketPath(nullptr, true, error), "");
  EXPECT_EQ(w32_copyDataSocketPath(std::string(120, 'c').c_str(), true, error), "") << error;
}

// A listener played by the test, to close connections as only a server
// under a flood of clients, or another program, would.
class TCopyDataClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.File("Tolvane simulator");
    // A real listening socket, so the client under test meets whatever the test does with its
    // connections.
    listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address keeps its last byte as the terminator, even when strncpy fills the rest.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // The backlog lets a client's second try queue up while the test still holds the first
    // connection.
    ASSERT_EQ(listen(listener, 8), 0);
  }
  void TearDown() override { close(listener); }

  // Sends dwData 3 with the 8-byte record 1 to 8. The 60 s bound ends only a run that went wrong.
  std::future<std::optional<int32_t>> sendInBackground() {
    return std::async(std::launch::async, [this]() -> std::optional<int32_t> {
      int32_t answer = 0;
      const unsigned char record[8] = {1, 2, 3, 4, 5, 6, 7, 8};
      // The bound only ends a run that went wrong.
      if (!w32_copyDataSend(path, 3, record, sizeof(record), answer, 60000)) return std::nullopt;
      return answer;
    });
  }

  // The next connection, once its request has come in whole; -1 when none
  // comes.
  int acceptWithRequest() {
    // The wait ends at 60 s with -1 when no client connects.
    pollfd connecting{listener, POLLIN, 0};
    if (poll(&connecting, 1, 60000) <= 0) return -1;
    const int fd = accept(listener, nullptr, nullptr);
    pollfd entry{fd, POLLIN, 0};
    int waiting = 0;
    // POLLIN stays set once any byte has arrived, so FIONREAD is checked until the header and all
    // 8 record bytes are queued. The loop also ends when accept, poll or ioctl fails, and returns
    // the descriptor as it is.
    while (fd >= 0 && poll(&entry, 1, 60000) > 0 && ioctl(fd, FIONREAD, &waiting) == 0 &&
           waiting < static_cast<int>(W32_COPYDATA_HEADER_SIZE + 8))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return fd;
  }

  bool anotherConnectionWaits() {
    pollfd entry{listener, POLLIN, 0};
    // A zero timeout: true only when a connection is already queued.
    return poll(&entry, 1, 0) > 0;
  }

  testkit::TTempDir dir;
  std::string path;
  int listener = -1;
};

TEST_F(TCopyDataClientTest, RequestClosedUnreadIsSentAgain) {
  auto answer = sendInBackground();
  close(acceptWithRequest());  // with the request unread: the client sees a reset
  const int second = acceptWithRequest();
  ASSERT_GE(second, 0) << "not sent again";
  unsigned char request[W32_COPYDATA_HEADER_SIZE + 8];
  ASSERT_EQ(recv(second, request, sizeof(request), MSG_WAITALL), static_cast<ssize_t>(sizeof(request)));
  EXPECT_EQ(w32_decodeCopyDataHeader(request).dwData, 3u);
  // The byte at header + 7 is the record's last byte, 8, so the whole record came again.
  EXPECT_EQ(request[W32_COPYDATA_HEADER_SIZE + 7], 8) << "the same record";
  unsigned char reply[W32_COPYDATA_ANSWER_SIZE];
  // The answer goes back as a little-endian 32-bit value.
  w32_putLittleEndian32(reply, 42);
  ASSERT_EQ(send(second, reply, sizeof(reply), MSG_NOSIGNAL), static_cast<ssize_t>(sizeof(reply)));
  EXPECT_EQ(answer.get(), 42);
  close(second);
}

// Once the server has read the request whole, a close without an answer is not retried, because
// the request may already have been served.
TEST_F(TCopyDataClientTest, RequestReadWholeIsNotSentAgainWhenTheAnswerDoesNotCome) {
  auto answer = sendInBackground();
  const int fd = acceptWithRequest();
  unsigned char request[W32_COPYDATA_HEADER_SIZE + 8];
  ASSERT_EQ(recv(fd, request, sizeof(request), MSG_WAITALL), static_cast<ssize_t>(sizeof(request)));
  close(fd);  // as a window's process that ends while serving: it may have been done
  EXPECT_EQ(answer.get(), std::nullopt);
  EXPECT_FALSE(anotherConnectionWaits());
}

// Exactly W32_COPYDATA_SEND_TRIES connections are accepted and closed unread. After that the
// client reports failure and makes no further try.
TEST_F(TCopyDataClientTest, ProcessThatClosesEveryConnectionUnreadDoesNotKeepTheClient) {
  auto answer = sendInBackground();
  for (int i = 0; i < W32_COPYDATA_SEND_TRIES; ++i) {
    const int fd = acceptWithRequest();
    ASSERT_GE(fd, 0) << "try " << i + 1 << " did not come";
    close(fd);
  }
  EXPECT_EQ(answer.get(), std::nullopt);
  EXPECT_FALSE(anotherConnectionWaits());
}

TEST_F(TCopyDataServerTest, SocketIsOfThisUserAloneAndGoesAtClose) {
  // With the mask at 0, the mode 0600 comes from the server itself. The mask is restored before
  // any assertion can leave the test early.
  const mode_t oldMask = umask(0);
  std::string reason;
  server.reset();
  server = open(reason);
  umask(oldMask);
  ASSERT_TRUE(server) << reason;
  EXPECT_TRUE(S_ISSOCK(modeOf(path)));
  EXPECT_EQ(modeOf(path) & 07777, 0600u);
  server->close();
  // Once the server is closed, the path is expected to be gone.
  EXPECT_EQ(modeOf(path), 0u);
}

TEST_F(TCopyDataServerTest, AnswersRequestsInOrderOnOneConnection) {
  TRawClient client(path);
  ASSERT_TRUE(client.connected());
  // Both requests go out in a single send, so the server must split them and answer them in order.
  std::vector<unsigned char> both = TRawClient::request(3, 308);
  const std::vector<unsigned char> second = TRawClient::request(7, 0);
  both.insert(both.end(), second.begin(), second.end());
  client.send(both);
  EXPECT_EQ(answerOf(client), 3308);
  EXPECT_EQ(answerOf(client), -7000) << "a negative answer keeps its sign";
  EXPECT_EQ(requests, (std::vector<uint32_t>{3, 7}));
}

TEST_F(TCopyDataServerTest, ClientSendsRecordsOfAnySizeUpToTheLimit) {
  // The buffer is one byte over the limit, so it also serves the oversized send.
  const std::vector<unsigned char> data(W32_COPYDATA_MAX_DATA + 1, 1);
  for (const uint32_t size : {308u, 4097u, 100000u, W32_COPYDATA_MAX_DATA}) {
    auto answer = std::async(std::launch::async, [&] {
      int32_t result = 0;
      return w32_copyDataSend(path, 2, data.data(), size, result, 60000) ? result : -1;
    });
    watcher.pumpUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 65000);
    EXPECT_EQ(answer.get(), static_cast<int32_t>(2000 + size)) << "the whole record of " << size << " bytes";
  }

  int32_t result = 0;
  EXPECT_FALSE(w32_copyDataSend(path, 2, data.data(), W32_COPYDATA_MAX_DATA + 1, result, 1000))
      << "above the limit, not sent";
  // Sends to a path where nobody listens fail, and so does the probe. With the over-limit send,
  // none of them reaches the dispatch, which leaves four requests.
  EXPECT_FALSE(w32_copyDataSend(dir.File("nobody"), 2, data.data(), 1, result, 1000));
  EXPECT_FALSE(w32_copyDataProbe(dir.File("nobody")));
  EXPECT_EQ(requests.size(), 4u);
}

TEST_F(TCopyDataServerTest, RecordAboveTheLimitIsReadToItsEndAndAnsweredZero) {
  TRawClient client(path);
  // The oversized record is read to its end and discarded, and the connection then goes on to the
  // request that follows.
  std::vector<unsigned char> bytes = TRawClient::request(3, W32_COPYDATA_MAX_DATA + 1);
  const std::vector<unsigned char> next = TRawClient::request(4, 308);
  bytes.insert(bytes.end(), next.begin(), next.end());
  // More than the socket holds: sent while the server is served.
  auto sent = std::async(std::launch::async, [&] { client.send(bytes); });
  EXPECT_EQ(answerOf(client), 0) << "refused, not dropped";
  EXPECT_EQ(answerOf(client), 4308) << "the same connection goes on";
  sent.get();
  EXPECT_EQ(requests, std::vector<uint32_t>{4}) << "the refused record reaches no window";
}

TEST_F(TCopyDataServerTest, AnotherMessageThanCopyDataClosesItsConnectionOnly) {
  {
    TRawClient client(path);
    // The third argument sets a message type other than copy data. The server closes that
    // connection without an answer and without calling the dispatch.
    client.send(TRawClient::request(1, 8, 0x0010));
    EXPECT_EQ(answerOf(client), std::nullopt);
  }
  EXPECT_TRUE(requests.empty());
  TRawClient next(path);
  next.send(TRawClient::request(4, 308));
  EXPECT_EQ(answerOf(next), 4308) << "the server goes on";
}

TEST_F(TCopyDataServerTest, ClientThatHangsUpBeforeItsAnswerDoesNotEndTheServer) {
  {
    TRawClient client(path);
    client.send(TRawClient::request(1, 308));
    // The request arrived whole before the hang-up, so it is still dispatched. Only its answer
    // finds nobody to read it.
    client.hangUp();
  }
  watcher.pumpUntil([&] { return !requests.empty(); });
  watcher.pumpUntil([&] { return server->connectionCount() == 0; });
  EXPECT_EQ(requests, std::vector<uint32_t>{1}) << "a request that came in full is still served";
  TRawClient next(path);
  next.send(TRawClient::request(2, 0));
  EXPECT_EQ(answerOf(next), 2000);
}

TEST_F(TCopyDataServerTest, SlowClientDoesNotHoldUpOthers) {
  TRawClient slow(path);
  const std::vector<unsigned char> bytes = TRawClient::request(5, 308);
  // Only 7 bytes, short of a full header. The server must keep the partial request aside and go on
  // serving others.
  slow.send(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 7));
  watcher.pumpUntil([&] { return server->connectionCount() == 1; });

  TRawClient quick(path);
  quick.send(TRawClient::request(6, 0));
  EXPECT_EQ(answerOf(quick), 6000);
  EXPECT_FALSE(slow.readable());

  slow.send(std::vector<unsigned char>(bytes.begin() + 7, bytes.end()));
  EXPECT_EQ(answerOf(slow), 5308);
}

// Three things can already sit at the path. A live server's socket is refused with a reason. A
// socket file nobody listens on is taken over. A regular file is refused and left untouched.
TEST_F(TCopyDataServerTest, StaleSocketIsTakenOverButALiveOneOrAFileIsNot) {
  std::string reason;
  EXPECT_FALSE(open(reason)) << "a running server keeps its socket";
  EXPECT_NE(reason.find("another running process"), std::string::npos) << reason;
  TRawClient stillServed(path);
  stillServed.send(TRawClient::request(1, 0));
  EXPECT_EQ(answerOf(stillServed), 1000);

  // A server that ended without removing its socket file.
  server.reset();
  const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  // Closing without unlinking leaves the socket file in place with no listener behind it.
  close(stale);
  ASSERT_TRUE(S_ISSOCK(modeOf(path)));
  server = open(reason);
  ASSERT_TRUE(server) << reason;
  TRawClient client(path);
  client.send(TRawClient::request(2, 0));
  EXPECT_EQ(answerOf(client), 2000);

  server.reset();
  testkit::WriteFile(path, "not a socket");
  EXPECT_FALSE(open(reason));
  EXPECT_EQ(testkit::ReadFile(path), "not a socket") << "never removed";
}

TEST_F(TCopyDataServerTest, ClosingWhileServingDropsTheAnswer) {
  // The server is closed inside the dispatch, so the answer for this request is never sent.
  onRequest = [this] { server->close(); };
  TRawClient client(path);
  client.send(TRawClient::request(1, 0));
  EXPECT_EQ(answerOf(client), std::nullopt);
  EXPECT_EQ(modeOf(path), 0u);
  EXPECT_EQ(server->connectionCount(), 0u);
}

TEST_F(TCopyDataServerTest, ANewClientOverTheLimitTakesThePlaceOfTheLongestIdle) {
  std::vector<std::unique_ptr<TRawClient>> clients;
  // Each client is answered and then stays idle. clients[0] was answered first, so it is the
  // longest idle when the next client arrives.
  for (size_t i = 0; i < TW32CopyDataServer::MAX_CONNECTIONS; ++i) {
    clients.push_back(std::make_unique<TRawClient>(path));
    clients.back()->send(TRawClient::request(1, 0));
    ASSERT_EQ(answerOf(*clients.back()), 1000) << i;
  }
  TRawClient next(path);
  next.send(TRawClient::request(2, 0));
  EXPECT_EQ(answerOf(next), 2000);
  EXPECT_EQ(server->connectionCount(), TW32CopyDataServer::MAX_CONNECTIONS);
  // The one freed place went to the newcomer, and the count stays at the limit.
  ASSERT_TRUE(clients[0]->readable()) << "the longest idle was closed";
  EXPECT_EQ(clients[0]->answer(), std::nullopt);
  EXPECT_FALSE(clients[1]->readable()) << "the others stay";
}

// A stalled client: nothing at all, part of a header, or a header without
// all of its data.
std::vector<unsigned char> stalledRequest(size_t i) {
  const std::vector<unsigned char> whole = TRawClient::request(1, 308);
  // i % 3 picks the stall: no bytes, 7 bytes short of a header, or the header plus 100 of the 308
  // record bytes.
  const size_t sent[] = {0, 7, W32_COPYDATA_HEADER_SIZE + 100};
  return std::vector<unsigned char>(whole.begin(), whole.begin() + sent[i % 3]);
}

// The parameter is the number of stalled clients opened before the working one.
class TStalledClients : public TCopyDataServerTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(TStalledClients, CannotKeepAClientFromItsAnswer) {
  // No stalled connection is closed within the run: only a place given up
  // lets the client in, however long the run takes.
  server.reset();
  // A stall limit of 600000 ms, ten minutes.
  server = open(error, 600000);
  ASSERT_TRUE(server) << error;
  std::vector<std::unique_ptr<TRawClient>> stalled;
  for (size_t i = 0; i < GetParam(); ++i) {
    stalled.push_back(std::make_unique<TRawClient>(path));
    ASSERT_TRUE(stalled.back()->connected()) << i;
    if (!stalledRequest(i).empty()) stalled.back()->send(stalledRequest(i));
    // A zero-length pump lets the server accept each connection as it comes.
    watcher.pumpUntil([] { return false; }, 0);
  }
  watcher.pumpUntil([] { return false; }, 50);
  EXPECT_EQ(sendAsAClient(3, 60000), 3000) << "answered while the stalled clients hold their connections";
  EXPECT_TRUE(requests == std::vector<uint32_t>{3}) << "no stalled request was served";
}

INSTANTIATE_TEST_SUITE_P(Connections, TStalledClients, ::testing::Values(TW32CopyDataServer::MAX_CONNECTIONS, 200),
                         [](const auto& info) { return std::to_string(info.param) + "_stalled"; });

TEST_F(TCopyDataServerTest, ConnectionWithoutACompletedRequestIsClosedAfterTheStallLimit) {
  // The server runs only while the test pumps it, and the working client's
  // next request is in before every pump: however long the test is held
  // up, the server never finds that connection without a request, while
  // the two others reach the limit.
  server.reset();
  // Two seconds, so the stalled connections reach the limit within the 60 s bound.
  server = open(error, 2000);
  ASSERT_TRUE(server) << error;
  const std::vector<unsigned char> request = TRawClient::request(4, 0);
  TRawClient stalled(path);
  stalled.send(stalledRequest(2));
  TRawClient working(path);
  working.send(request);
  TRawClient idleAfterItsAnswer(path);
  idleAfterItsAnswer.send(TRawClient::request(2, 0));
  EXPECT_EQ(answerOf(idleAfterItsAnswer), 2000);
  // The bound only ends a hung run.
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Each round waits for the working client's answer, sends its next request, and leaves the
  // server unpumped for 10 ms. This repeats until the stalled and the idle connections have both
  // been closed.
  for (size_t served = 0; !(stalled.readable() && idleAfterItsAnswer.readable()); ++served) {
    ASSERT_LT(std::chrono::steady_clock::now(), bound) << "the stalled connections stay open";
    ASSERT_EQ(answerOf(working), 4000) << "request " << served << " of the working connection";
    working.send(request);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the server is not pumped meanwhile
  }
  EXPECT_EQ(stalled.answer(), std::nullopt) << "closed without an answer";
  EXPECT_EQ(idleAfterItsAnswer.answer(), std::nullopt);
  EXPECT_EQ(server->connectionCount(), 1u) << "the working connection stays";
}

// Clients as many programs of a user run them: each sends its requests one
// after the other, a connection each, and reads every value it set back,
// from a store of a value a client (the client's number and the value are
// the record's two 32-bit words).
const uint32_t setCommand = 3, getCommand = 4;

// A record must be 8 bytes: a client index and a value. A set answers 1. A get answers the stored
// value + 1, so a stored 0 reads back as 1 and 0 is left for refusal: a wrong size, an index out
// of range or another command. For example, setting 9 for client 2 answers 1, and a get then
// answers 10.
TW32CopyDataServer::TDispatch valueStore(std::vector<uint32_t>& values) {
  return [&values](uint32_t dwData, const std::vector<unsigned char>& data) -> int32_t {
    if (data.size() != 8) return 0;
    const uint32_t client = w32_getLittleEndian32(data.data());
    if (client >= values.size()) return 0;
    if (dwData == setCommand) values[client] = w32_getLittleEndian32(data.data() + 4);
    return dwData == setCommand ? 1 : dwData == getCommand ? static_cast<int32_t>(values[client]) + 1 : 0;
  };
}

// A request's answer; nothing when it got none.
using TSend = std::function<std::optional<int32_t>(uint32_t command, uint32_t client, uint32_t value)>;

struct TClientTally {
  // Atomic, since every client thread counts into them while the test thread watches finished.
  std::atomic<size_t> lost{0}, wrong{0}, finished{0};
};

// A client stops at its first request without an answer.
void setAndReadBack(const TSend& send, uint32_t client, uint32_t rounds, TClientTally& tally) {
  for (uint32_t round = 0; round < rounds; ++round) {
    // Values differ by client and round: client 3 in round 2 sets 17 and expects 18 back.
    const uint32_t value = round * 7 + client;
    const std::optional<int32_t> set = send(setCommand, client, value), got = send(getCommand, client, 0);
    if (!set || !got) {
      ++tally.lost;
      break;
    }
    if (*set != 1 || *got != static_cast<int32_t>(value) + 1) ++tally.wrong;
  }
  ++tally.finished;
}

std::vector<unsigned char> valueRecord(uint32_t client, uint32_t value) {
  // Both words little endian, the client index first, as valueStore reads them.
  std::vector<unsigned char> record(8);
  w32_putLittleEndian32(record.data(), client);
  w32_putLittleEndian32(record.data() + 4, value);
  return record;
}

// Through our layer, which sends again what the server closed unread.
std::optional<int32_t> sendThroughOurLayer(const std::string& path, uint32_t command, uint32_t client, uint32_t value,
                                           int timeoutMs = W32_COPYDATA_NO_TIMEOUT) {
  const std::vector<unsigned char> record = valueRecord(client, value);
  int32_t answer = 0;
  if (!w32_copyDataSend(path, command, record.data(), static_cast<uint32_t>(record.size()), answer, timeoutMs))
    return std::nullopt;
  return answer;
}

// Connections of clients that have already hung up must cost no client its
// place: up to the connection limit the server alone loses no request of
// clients that send each once; beyond it, our client sends again what the
// server closed unread.
struct TClientLoad {
  size_t clients;
  bool sendOnce;
};

class TManyClients : public TCopyDataServerTest, public ::testing::WithParamInterface<TClientLoad> {
 protected:
  std::optional<int32_t> send(uint32_t command, uint32_t client, uint32_t value) {
    if (!GetParam().sendOnce) return sendThroughOurLayer(path, command, client, value);
    const std::vector<unsigned char> record = valueRecord(client, value);
    // A raw header for a record of 8 bytes, with the record copied in right after the header.
    std::vector<unsigned char> bytes = TRawClient::request(command, static_cast<uint32_t>(record.size()));
    std::memcpy(bytes.data() + W32_COPYDATA_HEADER_SIZE, record.data(), record.size());
    TRawClient raw(path, 0);  // waits as long as the server is there
    if (!raw.connected()) return std::nullopt;
    raw.send(bytes);
    return raw.answer();
  }
};

TEST_P(TManyClients, EverySetIsReadBack) {
  const size_t clientCount = GetParam().clients;
  std::vector<uint32_t> values(clientCount, 0);
  server.reset();
  // A fresh server whose dispatch is the value store, with one slot per client.
  server = TW32CopyDataServer::open(path, watcher, valueStore(values), error);
  ASSERT_TRUE(server) << error;

  TClientTally tally;
  std::vector<std::thread> clients;
  for (uint32_t id = 0; id < clientCount; ++id)
    clients.emplace_back([&, id] {
      setAndReadBack([this](uint32_t command, uint32_t client, uint32_t value) { return send(command, client, value); },
                     id, 300, tally);
    });
  // The bound only ends a hung run; closing the server then frees the clients.
  EXPECT_TRUE(watcher.pumpUntil([&] { return tally.finished == clientCount; }, 300000)) << "the clients did not finish";
  // Closed before the joins, so a thread still blocked in a send without a time limit can end.
  server->close();
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(tally.lost, 0u) << "clients whose request was answered by the end of its connection";
  EXPECT_EQ(tally.wrong, 0u) << "values not read back as set";
}

INSTANTIATE_TEST_SUITE_P(Clients, TManyClients,
                         ::testing::Values(TClientLoad{8, true}, TClientLoad{TW32CopyDataServer::MAX_CONNECTIONS, true},
                                           TClientLoad{200, false}),
                         [](const auto& info) {
                           return std::to_string(info.param.clients) +
                                  (info.param.sendOnce ? "_clients_sending_once" : "_clients_of_our_layer");
                         });

// Clients that connect and never write. Those that reconnect take a new
// connection as soon as the server closes one of theirs, so that the server
// has no descriptor free for as long as they run.
class TIdleClients {
 public:
  TIdleClients(const std::string& path, size_t count, bool reconnect) : path_(path) {
    for (size_t i = 0; i < count; ++i) clients_.push_back(std::make_unique<TRawClient>(path_));
    // The reconnecting thread starts only after every client exists, and it reads path_, clients_
    // and stopping_.
    if (reconnect) reconnecting_ = std::thread([this] { reconnectWhileRunning(); });
  }
  ~TIdleClients() {
    // The thread is joined in the destructor body, before the members it reads are destroyed.
    stopping_ = true;
    if (reconnecting_.joinable()) reconnecting_.join();
  }
  TIdleClients(const TIdleClients&) = delete;
  TIdleClients& operator=(const TIdleClients&) = delete;

  bool allConnected() const {
    return std::all_of(clients_.begin(), clients_.end(), [](const auto& client) { return client->connected(); });
  }

 private:
  void reconnectWhileRunning() {
    while (!stopping_) {
      for (auto& client : clients_)
        if (client->readable()) client = std::make_unique<TRawClient>(path_);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::string path_;
  std::vector<std::unique_ptr<TRawClient>> clients_;
  std::atomic<bool> stopping_{false};
  std::thread reconnecting_;
};

// The server runs in a child process whose limit of 64 descriptors the idle
// clients' 60 connections would take up, so that accepting a working
// client finds no descriptor free. No stalled connection is closed within
// the run (a stall limit of ten minutes): only a place given up lets the
// working clients in.
struct TDescriptorLoad {
  size_t workingClients;
  bool idleReconnect;
};

class TNoDescriptorFree : public ::testing::TestWithParam<TDescriptorLoad> {};

TEST_P(TNoDescriptorFree, IdleConnectionsLockOutNoWorkingClient) {
  testkit::TTempDir dir;
  const std::string path = dir.File("Tolvane simulator");
  const size_t workingClients = GetParam().workingClients;
  std::vector<uint32_t> values(workingClients, 0);
  // The child's limit is 64 descriptors and its stall limit is ten minutes, so no idle connection
  // is closed for stalling.
  TForkedServer server(path, valueStore(values), 64, 600000);
  ASSERT_TRUE(server.listening());
  // 60 idle connections are taken before any working client starts.
  TIdleClients idle(path, 60, GetParam().idleReconnect);
  ASSERT_TRUE(idle.allConnected());

  TClientTally tally;
  std::vector<std::thread> clients;
  for (uint32_t id = 0; id < workingClients; ++id)
    clients.emplace_back([&, id] {
      // The bound only ends a hung run.
      setAndReadBack([&path](uint32_t command, uint32_t client,
                             uint32_t value) { return sendThroughOurLayer(path, command, client, value, 60000); },
                     id, 300, tally);
    });
  // The threads are joined before the server is stopped, so no working client meets a server that
  // has gone.
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(tally.lost, 0u) << "clients with a request that failed after every try";
  EXPECT_EQ(tally.wrong, 0u) << "values not read back as set";
  // stop() is expected to report 0, the forked server's normal end.
  EXPECT_EQ(server.stop(), 0) << "the server ended as it should";
}

INSTANTIATE_TEST_SUITE_P(AtTheLimit, TNoDescriptorFree,
                         ::testing::Values(TDescriptorLoad{1, false}, TDescriptorLoad{8, true}), [](const auto& info) {
                           return std::to_string(info.param.workingClients) + "_working_beside_60_idle" +
                                  (info.param.idleReconnect ? "_that_reconnect" : "");
                         });
