// The address of the device behind a Web Services for Devices port, found through Function
// Discovery: the PnP instances carry the port's name and the device's address.
#pragma once

#include <atomic>

#include "platform/fundisc.h"

// Answers every notification with success: the search is synchronous.
class CFunctionDiscoveryNotificationWrapper : public IFunctionDiscoveryNotification {
 public:
  STDMETHODIMP OnUpdate(QueryUpdateAction, FDQUERYCONTEXT, IFunctionInstance*) override { return S_OK; }
  STDMETHODIMP OnError(HRESULT, FDQUERYCONTEXT, const WCHAR*) override { return S_OK; }
  STDMETHODIMP OnEvent(DWORD, FDQUERYCONTEXT, const WCHAR*) override { return S_OK; }

 protected:
  ~CFunctionDiscoveryNotificationWrapper() = default;
};

class CWSDDiscovery final : public CFunctionDiscoveryNotificationWrapper {
 public:
  // The buffer FindIpAddress writes, in characters with the terminating zero.
  static constexpr DWORD kAddressChars = 260;

  CWSDDiscovery() = default;
  CWSDDiscovery(const CWSDDiscovery&) = delete;
  CWSDDiscovery& operator=(const CWSDDiscovery&) = delete;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // Creates the platform's Function Discovery object and keeps it.
  HRESULT CreateDiscovery();
  // One search of the category for the instance named pszDeviceName; its address (up to
  // kAddressChars - 1 characters) goes into pszAddress, which is left as it was when none is
  // found. The result of the last platform call.
  HRESULT FindIpAddress(const WCHAR* pszCategory, WCHAR* pszAddress, const WCHAR* pszDeviceName);

 private:
  ~CWSDDiscovery();

  std::atomic<LONG> m_cRef{1};
  IFunctionDiscovery* m_pFunctionDiscovery = nullptr;
};
