#pragma once
// Process-wide access to the platform services that game code reaches outside a scene:
// preferences, HTTP, image decoding, the URL opener, adverts, configuration and the debug log sink.
// The driver (or a test fixture) installs the implementations; an empty slot means "not available".

namespace platform {

class PrefsStore;
class HttpClient;
class ImageDecoderService;
class UrlOpener;
class AdService;
class RewardedVideoService;
class Config;

struct Services {
    static PrefsStore* prefs;
    static HttpClient* http;
    static ImageDecoderService* images;
    static UrlOpener* urls;
    static AdService* ads;
    static RewardedVideoService* rewarded;
    static Config* config;
};

}  // namespace platform
