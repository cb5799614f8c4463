// A screen reader's view of another program's window, for the tests: reads
// commands from stdin, one per line, and answers each with one JSON line on
// stdout. It walks the MSAA tree from AccessibleObjectFromWindow, runs
// default actions and records the WinEvents of an out-of-context hook, the
// way assistive technology does.
//
//   attach CLASS      the top-level window of that class
//   tree              the client object and its children (AccessibleChildren)
//   hook              starts recording focus, state, name, value and show/hide
//   events            what was recorded since the last call
//   wait MS           pumps messages for a while
//   do NAME           accDoDefaultAction on the child of that name
//   focus NAME        accSelect(SELFLAG_TAKEFOCUS) on the child of that name
//   hold NAME         keeps the child's object
//   held              asks the kept object for its name, role and location
//   quit
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Thread message that carries one command line from the reader thread; its lParam is a
// heap-allocated std::string that main deletes after Run.
constexpr UINT kCommand = WM_APP + 7;

// Window found by the last attach; OnEvent drops events of any other window.
HWND g_window = nullptr;
// Owned reference to the attached window's client object. It is null until an attach succeeds and
// is released on the next attach and at exit.
IAccessible* g_root = nullptr;
// Owned reference kept across commands by hold, so that held can ask it again later.
IAccessible* g_held = nullptr;
// OnEvent fills it, and each events command empties it after replying.
std::string g_events;  // JSON objects separated by commas

// The first call, with no buffer, returns the byte count, and the second fills a string of exactly
// that size. Empty input returns early.
std::string Utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring Wide(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

std::string Quote(const std::wstring& text) {
    std::string out = "\"";
    for (unsigned char c : Utf8(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Prints the HRESULT as an unsigned decimal, so S_OK is 0 and every failure, having its top bit
// set, is 2147483648 or more.
std::string Hr(HRESULT hr) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%lu", static_cast<unsigned long>(static_cast<DWORD>(hr)));
    return buf;
}

// Flushes after each line so the test reading the pipe gets every answer at once.
void Reply(const std::string& json) {
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// VT_I4 holds no resource, so these variants need no VariantClear.
VARIANT Self(long id = CHILDID_SELF) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// One element as JSON: the object and the child id it is asked with.
std::string Describe(IAccessible* object, long child) {
    const VARIANT id = Self(child);
    std::string json = "{";
    BSTR text = nullptr;
    HRESULT hr = object->get_accName(id, &text);
    // A failed call may leave text null, which is then shown as an empty name beside name_hr.
    json += "\"name_hr\":" + Hr(hr) + ",\"name\":" + Quote(text != nullptr ? text : L"");
    SysFreeString(text);
    VARIANT role;
    VariantInit(&role);
    hr = object->get_accRole(id, &role);
    // -1 marks a role that did not come back as a VT_I4, as when the call failed and left the
    // variant empty.
    json += ",\"role_hr\":" + Hr(hr) + ",\"role\":" + std::to_string(role.vt == VT_I4 ? role.lVal : -1);
    VARIANT state;
    VariantInit(&state);
    hr = object->get_accState(id, &state);
    // Only the state's value is reported, not its HRESULT, with -1 again marking a non-VT_I4
    // answer.
    json += ",\"state\":" + std::to_string(state.vt == VT_I4 ? state.lVal : -1);
    text = nullptr;
    hr = object->get_accValue(id, &text);
    // Value and default action become empty strings on failure, with no HRESULT reported.
    json += ",\"value\":" + Quote(SUCCEEDED(hr) && text != nullptr ? text : L"");
    SysFreeString(text);
    text = nullptr;
    hr = object->get_accDefaultAction(id, &text);
    json += ",\"action\":" + Quote(SUCCEEDED(hr) && text != nullptr ? text : L"");
    SysFreeString(text);
    long left = 0, top = 0, width = 0, height = 0;
    // The coordinates stay 0 when the call fails, so location_hr tells a real empty rectangle from
    // no answer.
    hr = object->accLocation(&left, &top, &width, &height, id);
    json += ",\"location_hr\":" + Hr(hr) + ",\"location\":[" + std::to_string(left) + "," + std::to_string(top) +
            "," + std::to_string(width) + "," + std::to_string(height) + "]";
    long count = 0;
    object->get_accChildCount(&count);
    json += ",\"children\":" + std::to_string(count);
    return json + "}";
}

// A child as MSAA addresses it: either its own object with CHILDID_SELF, or a simple element given
// as its parent's object plus the element's id.
struct Child {
    IAccessible* object = nullptr;  // owned reference
    long id = CHILDID_SELF;
};

// g_root must be non-null. got may come back smaller than count. *result ends as the
// AccessibleChildren HRESULT, or as the count's HRESULT when that call failed.
std::vector<Child> Children(HRESULT* result) {
    std::vector<Child> out;
    long count = 0;
    *result = g_root->get_accChildCount(&count);
    if (FAILED(*result) || count <= 0) return out;
    std::vector<VARIANT> items(count);
    long got = 0;
    *result = AccessibleChildren(g_root, 0, count, items.data(), &got);
    for (long i = 0; i < got; ++i) {
        Child c;
        // A full child object gets its own reference through QueryInterface, and entries of any
        // other variant type are dropped.
        if (items[i].vt == VT_DISPATCH && items[i].pdispVal != nullptr) {
            items[i].pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&c.object));
        } else if (items[i].vt == VT_I4) {
            // A simple element is asked through the root, so the root gets an extra reference and
            // each entry holds exactly one reference for Release to drop.
            c.object = g_root;
            g_root->AddRef();
            c.id = items[i].lVal;
        }
        // Frees the variant's own dispatch reference; the reference QueryInterface put in c.object
        // stays.
        VariantClear(&items[i]);
        if (c.object != nullptr) out.push_back(c);
    }
    return out;
}

void Release(std::vector<Child>& children) {
    for (Child& c : children) c.object->Release();
    children.clear();
}

// The first child of that name, with a reference of its own.
bool FindChild(const std::wstring& name, Child* found) {
    HRESULT hr;
    std::vector<Child> children = Children(&hr);
    bool ok = false;
    for (Child& c : children) {
        BSTR text = nullptr;
        if (!ok && SUCCEEDED(c.object->get_accName(Self(c.id), &text)) && text != nullptr && name == text) {
            *found = c;
            c.object->AddRef();
            ok = true;
        }
        SysFreeString(text);
    }
    Release(children);
    return ok;
}

// An out-of-context hook runs this on the thread that set it while that thread pumps messages, so
// events arrive only in Pump or the main loop. Only events about the attached window's client
// object are kept.
void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
    if (window != g_window || object != OBJID_CLIENT) return;
    IAccessible* target = nullptr;
    VARIANT id;
    VariantInit(&id);
    const HRESULT hr = AccessibleObjectFromEvent(window, object, child, &target, &id);
    std::string json = "{\"event\":" + std::to_string(event) + ",\"child\":" + std::to_string(child) +
                       ",\"hr\":" + Hr(hr);
    if (SUCCEEDED(hr) && target != nullptr) {
        // The event may name a full object with a self id or a parent with a VT_I4 child id, and
        // both are described as they came back.
        json += ",\"element\":" + Describe(target, id.vt == VT_I4 ? id.lVal : CHILDID_SELF);
        target->Release();
    }
    json += "}";
    if (!g_events.empty()) g_events += ",";
    g_events += json;
}

void Pump(DWORD ms) {
    // The signed difference survives GetTickCount wrapping: with end 300 ms ahead, end minus now
    // reaches zero or less once that time has passed, even across the wrap.
    const DWORD end = GetTickCount() + ms;
    for (;;) {
        const DWORD now = GetTickCount();
        if (static_cast<LONG>(end - now) <= 0) break;
        // Waits for any input or the remaining time, then drains and dispatches the queue so
        // hooked events reach OnEvent.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
}

// The verb is the text before the first space and the argument is the rest, as UTF-16. Every
// branch replies with exactly one JSON line.
void Run(const std::string& line) {
    const size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::wstring arg = space == std::string::npos ? std::wstring() : Wide(line.substr(space + 1));
    if (verb == "attach") {
        g_window = FindWindowW(arg.c_str(), nullptr);
        // The old root is released first, so a failed attach leaves g_root null. A missing window
        // is reported as E_HANDLE.
        if (g_root != nullptr) g_root->Release();
        g_root = nullptr;
        const HRESULT hr = g_window == nullptr ? E_HANDLE
                                               : AccessibleObjectFromWindow(g_window, static_cast<DWORD>(OBJID_CLIENT),
                                                                            IID_IAccessible,
                                                                            reinterpret_cast<void**>(&g_root));
        Reply("{\"hr\":" + Hr(hr) + "}");
    } else if (verb == "tree") {
        HRESULT hr = E_FAIL;
        std::vector<Child> children;
        if (g_root != nullptr) children = Children(&hr);
        std::string json = "{\"hr\":" + Hr(hr) + ",\"root\":" + (g_root ? Describe(g_root, CHILDID_SELF) : "null") +
                           ",\"children\":[";
        for (size_t i = 0; i < children.size(); ++i) {
            if (i > 0) json += ",";
            json += Describe(children[i].object, children[i].id);
        }
        Release(children);
        VARIANT focus;
        VariantInit(&focus);
        hr = g_root != nullptr ? g_root->get_accFocus(&focus) : E_FAIL;
        std::string focused = "null";
        // Only a focus answered as an object is described; a simple child id or an empty variant
        // leaves focus null.
        if (focus.vt == VT_DISPATCH && focus.pdispVal != nullptr) {
            IAccessible* f = nullptr;
            focus.pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&f));
            if (f != nullptr) {
                focused = Describe(f, CHILDID_SELF);
                f->Release();
            }
        }
        VariantClear(&focus);
        Reply(json + "],\"focus\":" + focused + "}");
    } else if (verb == "hook") {
        // Every process: Wine delivers nothing to a hook limited to one
        // process id. OnEvent keeps the window's own events.
        HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_VALUECHANGE, nullptr, OnEvent, 0, 0,
                                             WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
        Reply(std::string("{\"ok\":") + (hook != nullptr ? "true" : "false") + "}");
    } else if (verb == "events") {
        // Pumps first so that events the target raised since the last command are delivered before
        // the list is sent.
        Pump(300);
        Reply("{\"events\":[" + g_events + "]}");
        g_events.clear();
    } else if (verb == "wait") {
        Pump(static_cast<DWORD>(std::stoul(Utf8(arg))));
        Reply("{}");
    } else if (verb == "do" || verb == "focus" || verb == "hold") {
        Child c;
        // A missing root or name is reported as E_INVALIDARG with found false.
        if (g_root == nullptr || !FindChild(arg, &c)) {
            Reply("{\"hr\":" + Hr(E_INVALIDARG) + ",\"found\":false}");
            return;
        }
        HRESULT hr = S_OK;
        if (verb == "do") {
            // For a simple element the action goes through the parent with the element's id.
            hr = c.object->accDoDefaultAction(Self(c.id));
        } else if (verb == "focus") {
            hr = c.object->accSelect(SELFLAG_TAKEFOCUS, Self(c.id));
        } else {
            // The AddRef balances the release below, leaving g_held with one reference. Only the
            // object is kept, not c.id.
            if (g_held != nullptr) g_held->Release();
            g_held = c.object;
            g_held->AddRef();
        }
        c.object->Release();
        Reply("{\"hr\":" + Hr(hr) + ",\"found\":true}");
    } else if (verb == "held") {
        if (g_held == nullptr) {
            Reply("{\"held\":null}");
            return;
        }
        // The kept object is asked with CHILDID_SELF.
        Reply("{\"held\":" + Describe(g_held, CHILDID_SELF) + "}");
    } else {
        Reply("{\"unknown\":" + Quote(Wide(verb)) + "}");
    }
}

// The main thread's id arrives through the pointer parameter.
DWORD WINAPI ReadCommands(void* thread) {
    std::string line;
    while (std::getline(std::cin, line)) {
        // Drops a trailing carriage return so that CRLF input matches the verbs.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // quit is never forwarded. It ends reading, as end of input does, and the WM_QUIT below
        // makes GetMessage return 0.
        if (line == "quit") break;
        PostThreadMessageW(static_cast<DWORD>(reinterpret_cast<uintptr_t>(thread)), kCommand, 0,
                           reinterpret_cast<LPARAM>(new std::string(line)));
    }
    PostThreadMessageW(static_cast<DWORD>(reinterpret_cast<uintptr_t>(thread)), WM_QUIT, 0, 0);
    return 0;
}

}  // namespace

int main() {
    CoInitialize(nullptr);
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists before the reader posts
    HANDLE reader = CreateThread(nullptr, 0, ReadCommands,
                                 reinterpret_cast<void*>(static_cast<uintptr_t>(GetCurrentThreadId())), 0, nullptr);
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Commands are thread messages with no window. Everything else is dispatched, which is how
        // WinEvents reach OnEvent.
        if (msg.hwnd == nullptr && msg.message == kCommand) {
            auto* line = reinterpret_cast<std::string*>(msg.lParam);
            Run(*line);
            delete line;
        } else {
            DispatchMessageW(&msg);
        }
    }
    if (g_held != nullptr) g_held->Release();
    if (g_root != nullptr) g_root->Release();
    CloseHandle(reader);
    CoUninitialize();
    return 0;
}
