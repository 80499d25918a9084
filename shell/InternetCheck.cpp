/*
 * Asks the Network List Manager through COM whether the internet is reachable. The answer starts
 * as connected and changes just when the query itself succeeds, so a failure at an earlier step
 * reads as connected.
 */
#include "shell/InternetCheck.h"

#include <windows.h>
#include <netlistmgr.h>
#include <objbase.h>

bool InternetLooksConnected()
{
    const HRESULT init = CoInitialize(nullptr);
    bool connected = true;
    IUnknown* unknown = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_NetworkListManager, nullptr, CLSCTX_ALL, IID_IUnknown,
                                   reinterpret_cast<void**>(&unknown)))) {
        INetworkListManager* manager = nullptr;
        if (SUCCEEDED(unknown->QueryInterface(IID_INetworkListManager, reinterpret_cast<void**>(&manager)))) {
            VARIANT_BOOL answer = VARIANT_TRUE;
            if (SUCCEEDED(manager->IsConnectedToInternet(&answer)))
                connected = answer == VARIANT_TRUE;
            manager->Release();
        }
        unknown->Release();
    }
    // CoInitialize also succeeds when COM was already initialised on this thread, and each success
    // needs its CoUninitialize; a failed call must not be balanced. The interfaces are released
    // before this.
    if (SUCCEEDED(init))
        CoUninitialize();
    return connected;
}
