#pragma once
// Handing a short text to the platform's share function. On Android a bridge sends a
// plain-text send intent; on desktop the text goes to the clipboard (headless runs
// only remember it). Every share is logged as "share: <text>".
#include <string>

namespace sf {

class ShareBridge {
public:
    virtual ~ShareBridge() = default;
    // False when the platform refused; the failure is logged.
    virtual bool ShareText(const std::string& text, const std::string& mimeType = "text/plain") = 0;

    // The run's bridge. Until one is set (the app sets the desktop one), a headless
    // desktop bridge that only remembers the text.
    static ShareBridge& Current();
    static ShareBridge* SetCurrent(ShareBridge* bridge);  // returns the previous one; nullptr: the fallback
};

class DesktopShareBridge : public ShareBridge {
public:
    // headless: no clipboard, the text is only remembered.
    explicit DesktopShareBridge(bool headless) : _headless(headless) {}
    bool ShareText(const std::string& text, const std::string& mimeType = "text/plain") override;

    const std::string& LastText() const { return _lastText; }
    const std::string& LastMimeType() const { return _lastMimeType; }
    int ShareCount() const { return _count; }

private:
    bool _headless;
    std::string _lastText, _lastMimeType;
    int _count = 0;
};

}  // namespace sf
