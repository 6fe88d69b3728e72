// Named pipes (\\.\pipe\NAME) and mailslots (\\.\mailslot\NAME) between the processes and
// threads that share a root: Unix-domain sockets under <root>/run/ (mode 0700), so only this
// user's processes can reach them; a pipe also refuses peers of another user. Names are
// case-insensitive. Only the local machine's names ("\\.\") exist.
//
// Pipes: all instances of a name live in the process that created the first one; a second
// process creating the same name fails with ERROR_ACCESS_DENIED. An instance accepts a client
// as soon as it exists (ConnectNamedPipe then reports ERROR_PIPE_CONNECTED) and again after
// DisconnectNamedPipe + ConnectNamedPipe. In message mode each WriteFile is one message of any
// size; a read into a smaller buffer returns what fits with ERROR_MORE_DATA and the rest on the
// next reads. Client handles start in byte read mode, as on Windows. Reads fail with
// ERROR_BROKEN_PIPE once the other end has gone and its data is read; writes then fail with
// ERROR_NO_DATA. With PIPE_NOWAIT, ConnectNamedPipe and ReadFile return at once
// (ERROR_PIPE_LISTENING, ERROR_NO_DATA). Overlapped I/O is not offered.
//
// Clients open both with CreateFileW, which hands these names to OpenPipeClient; ReadFile,
// WriteFile and CloseHandle work on all these handles.
#pragma once

#include <string_view>

#include "platform/file.h"
#include "platform/handle.h"
#include "platform/types.h"

inline constexpr DWORD PIPE_ACCESS_INBOUND = 0x00000001;
inline constexpr DWORD PIPE_ACCESS_OUTBOUND = 0x00000002;
inline constexpr DWORD PIPE_ACCESS_DUPLEX = 0x00000003;
inline constexpr DWORD FILE_FLAG_FIRST_PIPE_INSTANCE = 0x00080000;

inline constexpr DWORD PIPE_TYPE_BYTE = 0x00000000;
inline constexpr DWORD PIPE_TYPE_MESSAGE = 0x00000004;
inline constexpr DWORD PIPE_READMODE_BYTE = 0x00000000;
inline constexpr DWORD PIPE_READMODE_MESSAGE = 0x00000002;
inline constexpr DWORD PIPE_WAIT = 0x00000000;
inline constexpr DWORD PIPE_NOWAIT = 0x00000001;
inline constexpr DWORD PIPE_ACCEPT_REMOTE_CLIENTS = 0x00000000;
inline constexpr DWORD PIPE_REJECT_REMOTE_CLIENTS = 0x00000008;
inline constexpr DWORD PIPE_UNLIMITED_INSTANCES = 255;

inline constexpr DWORD NMPWAIT_USE_DEFAULT_WAIT = 0x00000000;
inline constexpr DWORD NMPWAIT_NOWAIT = 0x00000001;
inline constexpr DWORD NMPWAIT_WAIT_FOREVER = 0xFFFFFFFF;

inline constexpr DWORD MAILSLOT_WAIT_FOREVER = 0xFFFFFFFF;
inline constexpr DWORD MAILSLOT_NO_MESSAGE = 0xFFFFFFFF;

// INVALID_HANDLE_VALUE with the last error on failure: ERROR_INVALID_NAME (not \\.\pipe\...),
// ERROR_INVALID_PARAMETER (bad modes, instances 0 or above 255), ERROR_PIPE_BUSY (all
// instances made), ERROR_ACCESS_DENIED (first-instance flag, other modes, or another process).
// nDefaultTimeOut 0 means 50 ms; it serves WaitNamedPipeW(NMPWAIT_USE_DEFAULT_WAIT).
HANDLE CreateNamedPipeW(LPCWSTR lpName, DWORD dwOpenMode, DWORD dwPipeMode, DWORD nMaxInstances,
                        DWORD nOutBufferSize, DWORD nInBufferSize, DWORD nDefaultTimeOut,
                        LPSECURITY_ATTRIBUTES lpSecurityAttributes);
// Waits for a client (PIPE_WAIT). FALSE with ERROR_PIPE_CONNECTED when one is already there,
// ERROR_PIPE_LISTENING when none is (PIPE_NOWAIT). lpOverlapped must be NULL.
BOOL ConnectNamedPipe(HANDLE hNamedPipe, LPOVERLAPPED lpOverlapped);
// The process id of the client connected to this server end; ERROR_PIPE_NOT_CONNECTED
// without one, ERROR_INVALID_HANDLE for a handle that is not a pipe's server end.
BOOL GetNamedPipeClientProcessId(HANDLE Pipe, PULONG ClientProcessId);
// Drops the client (its unread data is lost, its reads fail with ERROR_BROKEN_PIPE); the
// instance takes no new client until ConnectNamedPipe.
BOOL DisconnectNamedPipe(HANDLE hNamedPipe);
// TRUE when an instance of the pipe can take a client; ERROR_FILE_NOT_FOUND when the pipe does
// not exist, ERROR_SEM_TIMEOUT when none became free in time.
BOOL WaitNamedPipeW(LPCWSTR lpNamedPipeName, DWORD nTimeOut);
// lpMode: PIPE_READMODE_* | PIPE_WAIT/PIPE_NOWAIT. Message read mode on a byte pipe fails
// with ERROR_INVALID_PARAMETER. The collection arguments are ignored.
BOOL SetNamedPipeHandleState(HANDLE hNamedPipe, LPDWORD lpMode, LPDWORD lpMaxCollectionCount,
                             LPDWORD lpCollectDataTimeout);
// Copies without removing. lpBytesLeftThisMessage is 0 for byte pipes.
BOOL PeekNamedPipe(HANDLE hNamedPipe, LPVOID lpBuffer, DWORD nBufferSize, LPDWORD lpBytesRead,
                   LPDWORD lpTotalBytesAvail, LPDWORD lpBytesLeftThisMessage);
// One message out, one message back; the handle must be in message read mode
// (ERROR_BAD_PIPE otherwise). ERROR_MORE_DATA as ReadFile.
BOOL TransactNamedPipe(HANDLE hNamedPipe, LPVOID lpInBuffer, DWORD nInBufferSize, LPVOID lpOutBuffer,
                       DWORD nOutBufferSize, LPDWORD lpBytesRead, LPOVERLAPPED lpOverlapped);

// The read side of a mailslot. nMaxMessageSize 0 means any size; larger messages are dropped.
// lReadTimeout in ms, 0 (return at once) or MAILSLOT_WAIT_FOREVER; a read that times out
// fails with ERROR_SEM_TIMEOUT, a buffer smaller than the next message with
// ERROR_INSUFFICIENT_BUFFER (the message stays). ERROR_ALREADY_EXISTS for a name in use.
HANDLE CreateMailslotW(LPCWSTR lpName, DWORD nMaxMessageSize, DWORD lReadTimeout,
                       LPSECURITY_ATTRIBUTES lpSecurityAttributes);
// lpNextSize: MAILSLOT_NO_MESSAGE when none is waiting.
BOOL GetMailslotInfo(HANDLE hMailslot, LPDWORD lpMaxMessageSize, LPDWORD lpNextSize, LPDWORD lpMessageCount,
                     LPDWORD lpReadTimeout);
BOOL SetMailslotInfo(HANDLE hMailslot, DWORD lReadTimeout);

namespace qv::platform {

// True when a client is connected to this server end and runs as this process's own user (the
// administrator, whom every pipe admits, is not this user): for a pipe that must hear only its
// own user's programs.
bool IsPipeClientOfThisUser(HANDLE hServer);

// True for names that OpenPipeClient serves (\\.\pipe\ and \\.\mailslot\, any case).
bool IsPipeOrMailslotName(std::u16string_view name);

// The client side of CreateFileW for pipe and mailslot names. A handle, or NULL with the last
// error: ERROR_FILE_NOT_FOUND (no such pipe or mailslot), ERROR_PIPE_BUSY (no free instance),
// ERROR_ACCESS_DENIED (access the pipe does not allow), ERROR_INVALID_NAME.
// Mailslot clients write only (GENERIC_WRITE); each WriteFile sends one message.
HANDLE OpenPipeClient(std::u16string_view name, DWORD desiredAccess, DWORD shareMode = 0,
                      DWORD creationDisposition = OPEN_EXISTING, DWORD flagsAndAttributes = 0);

}  // namespace qv::platform
