#include "CVSACT.h"

#include "WSDDiscovery.h"
#include "platform/com.h"

bool CVSACT::GetIPAddressFromWSDPort(WCHAR* pszOut, const char* pszPort) {
  if (pszOut == nullptr || pszPort == nullptr) return false;
  // Widened byte by byte, as the port name was narrowed.
  WCHAR name[256] = {};
  for (int i = 0; i < 255 && pszPort[i] != 0; ++i) name[i] = static_cast<unsigned char>(pszPort[i]);
  HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (FAILED(hr)) hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(hr)) return false;
  auto* discovery = new CWSDDiscovery();
  if (SUCCEEDED(discovery->CreateDiscovery())) discovery->FindIpAddress(FCTN_CATEGORY_PNP, pszOut, name);
  discovery->Release();
  CoUninitialize();
  return true;
}
