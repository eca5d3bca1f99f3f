// AcceptEx and GetAcceptExSockaddrs for Asio's accepts, found through Winsock itself.
//
// Their usual home, mswsock.dll, is not a DLL Windows always loads from the system folder,
// so a copy planted beside the exe would be loaded in its place. Asio calls these two by
// name; defining them here keeps mswsock out of the imports. Winsock hands out the
// provider's own functions for a listening socket (SIO_GET_EXTENSION_FUNCTION_POINTER).
#include <winsock2.h>
#include <mswsock.h>

#include <atomic>

namespace {

std::atomic<LPFN_ACCEPTEX> acceptEx{nullptr};
std::atomic<LPFN_GETACCEPTEXSOCKADDRS> getAcceptExSockaddrs{nullptr};

template <typename Function>
Function lookUp(SOCKET socket, GUID id) {
  Function function = nullptr;
  DWORD bytes = 0;
  if (WSAIoctl(socket, SIO_GET_EXTENSION_FUNCTION_POINTER, &id, sizeof id, &function, sizeof function, &bytes,
               nullptr, nullptr) != 0)
    return nullptr;
  return function;
}

}  // namespace

extern "C" BOOL WINAPI AcceptEx(SOCKET listenSocket, SOCKET acceptSocket, PVOID outputBuffer, DWORD receiveLength,
                                DWORD localAddressLength, DWORD remoteAddressLength, LPDWORD bytesReceived,
                                LPOVERLAPPED overlapped) {
  LPFN_ACCEPTEX accept = acceptEx.load(std::memory_order_acquire);
  if (!accept) {
    // Both at once: GetAcceptExSockaddrs has no socket to look itself up with, and it is
    // only ever called for an accept that AcceptEx started.
    getAcceptExSockaddrs.store(lookUp<LPFN_GETACCEPTEXSOCKADDRS>(listenSocket, WSAID_GETACCEPTEXSOCKADDRS),
                               std::memory_order_release);
    accept = lookUp<LPFN_ACCEPTEX>(listenSocket, WSAID_ACCEPTEX);
    acceptEx.store(accept, std::memory_order_release);
  }
  if (!accept || !getAcceptExSockaddrs.load(std::memory_order_acquire)) {
    WSASetLastError(WSAEOPNOTSUPP);
    return FALSE;
  }
  return accept(listenSocket, acceptSocket, outputBuffer, receiveLength, localAddressLength, remoteAddressLength,
                bytesReceived, overlapped);
}

extern "C" VOID WINAPI GetAcceptExSockaddrs(PVOID outputBuffer, DWORD receiveLength, DWORD localAddressLength,
                                            DWORD remoteAddressLength, sockaddr** localAddress, LPINT localLength,
                                            sockaddr** remoteAddress, LPINT remoteLength) {
  const LPFN_GETACCEPTEXSOCKADDRS get = getAcceptExSockaddrs.load(std::memory_order_acquire);
  if (!get) {
    *localAddress = *remoteAddress = nullptr;
    *localLength = *remoteLength = 0;
    return;
  }
  get(outputBuffer, receiveLength, localAddressLength, remoteAddressLength, localAddress, localLength, remoteAddress,
      remoteLength);
}
