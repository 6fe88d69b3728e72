// Interoperation with net-snmp: its snmpget reads our test agent, and our stand-in reads what
// Debian's snmpd serves.
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "discover_fixture.h"
#include "testing/snmp_agent.h"

namespace qwdiscover_test {
namespace {

using Clock = std::chrono::steady_clock;

bool HaveProgram(const char* name) {
  for (const char* dir : {"/usr/bin/", "/usr/sbin/", "/bin/", "/sbin/"}) {
    if (::access((std::string(dir) + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string ProgramPath(const char* name) {
  for (const char* dir : {"/usr/bin/", "/usr/sbin/", "/bin/", "/sbin/"}) {
    const std::string p = std::string(dir) + name;
    if (::access(p.c_str(), X_OK) == 0) return p;
  }
  return name;
}

// Starts the program with the arguments (no shell) and the environment changed by `env`
// ("NAME=value" entries replace or add). posix_spawn, not fork: the test agent's thread may hold
// an allocator lock at the moment of a fork, and a child that then allocates never reaches exec.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int out = -1, int err = -1) {
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& change : env) replaced = replaced || change.compare(0, name.size() + 1, name + "=") == 0;
    if (!replaced) environment.push_back(entry);
  }
  environment.insert(environment.end(), env.begin(), env.end());
  std::vector<char*> argv;
  std::vector<char*> envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  if (out >= 0) ::posix_spawn_file_actions_adddup2(&actions, out, 1);
  if (err >= 0) ::posix_spawn_file_actions_adddup2(&actions, err, 2);
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  ::posix_spawn_file_actions_destroy(&actions);
  return pid;
}

struct ProgramOutput {
  std::string out;  // stdout, trailing line ends removed
  std::string err;  // stderr, for the failure message
};

// Runs the program and collects what it wrote. net-snmp's tools read configuration and MIB files
// from the home folder and /etc; the child gets a private home and an empty MIB folder, so that
// what a machine has installed cannot change what is printed.
ProgramOutput RunProgram(const std::vector<std::string>& args, const std::string& home) {
  int out[2];
  int err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return {};
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return {};
  }
  const pid_t pid = Spawn(args, {"HOME=" + home, "SNMPCONFPATH=" + home, "MIBDIRS=" + home}, out[1], err[1]);
  ::close(out[1]);
  ::close(err[1]);
  ProgramOutput result;
  // stderr is small (a warning or two); read stdout to the end first, then stderr.
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) result.out.append(buf, static_cast<std::size_t>(n));
  for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;) result.err.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  ::close(err[0]);
  if (pid < 0) return {"", "the program could not be started"};
  int status = 0;
  ::waitpid(pid, &status, 0);
  while (!result.out.empty() && (result.out.back() == '\n' || result.out.back() == '\r')) result.out.pop_back();
  return result;
}

// An unused UDP port on loopback, for a server that must be told its port.
int FreeUdpPort() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

TEST_F(DiscoverTest, NetSnmpGetReadsTheTestAgent) {
  if (!HaveProgram("snmpget")) GTEST_SKIP() << "snmpget (Debian package snmp) is not installed";
  qv::testing::SnmpAgent agent;
  agent.Set(".1.3.6.1.2.1.25.3.5.1.1.1", qwdiscover::Value::Int(3));
  agent.Set(".1.3.6.1.4.1.2781.43.5.1.1.1.1", qwdiscover::Value::Text("QV 7655C"));
  const std::string target = "udp:127.0.0.1:" + std::to_string(agent.port());
  struct Case {
    const char* oid;
    const char* value;  // as snmpget -Oqv prints it
  } cases[] = {
      {".1.3.6.1.2.1.25.3.5.1.1.1", "3"},
      {".1.3.6.1.4.1.2781.43.5.1.1.1.1", "\"QV 7655C\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oid);
    // Retries and a generous timeout: the tests run in parallel on a loaded machine.
    const ProgramOutput got = RunProgram(
        {ProgramPath("snmpget"), "-v2c", "-c", "public", "-r", "3", "-t", "3", "-M", dir_.string(), "-Oqv", "-On", target, c.oid},
        dir_.string());
    EXPECT_EQ(got.out, c.value) << "snmpget wrote on stderr: " << got.err;
  }
  EXPECT_GE(agent.answered(), 2);
}

TEST_F(DiscoverTest, TheStandInReadsWhatSnmpdServes) {
  if (!HaveProgram("snmpd")) GTEST_SKIP() << "snmpd (Debian package snmpd) is not installed";
  const int port = FreeUdpPort();
  const std::string conf = (dir_ / "snmpd.conf").string();
  {
    std::ofstream f(conf);
    f << "agentaddress udp:127.0.0.1:" << port << "\n"
      << "rocommunity public 127.0.0.1\n"
      << "override .1.3.6.1.2.1.25.3.5.1.1.1 integer 3\n"
      << "override .1.3.6.1.4.1.2781.43.5.1.1.1.1 octet_str \"QV 7655C\"\n";
  }
  const std::string log = (dir_ / "snmpd.log").string();
  const std::string persistent = (dir_ / "persist").string();
  const pid_t pid = Spawn({ProgramPath("snmpd"), "-f", "-C", "-c", conf, "-Lf", log, "-p", (dir_ / "pid").string()},
                         {"SNMP_PERSISTENT_DIR=" + persistent});
  ASSERT_GE(pid, 0);
  UsePort(port);
  // snmpd takes a moment to bind; each try of the stand-in waits for its answer.
  std::string status;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (status.empty() && Clock::now() < deadline) {
    int wstatus = 0;
    if (::waitpid(pid, &wstatus, WNOHANG) == pid) break;  // it ended: no server
    status = Get("127.0.0.1", ".1.3.6.1.2.1.25.3.5.1.1.1", 2);
  }
  const std::string model = Get("127.0.0.1", ".1.3.6.1.4.1.2781.43.5.1.1.1.1", 4);
  ::kill(pid, SIGTERM);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  EXPECT_EQ(status, "3");
  EXPECT_EQ(model, "QV 7655C");
}

}  // namespace
}  // namespace qwdiscover_test
