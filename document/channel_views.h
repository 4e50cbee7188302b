#pragma once
// The windows (or item models) that show a workspace's channels, and the
// channel the channel grid stands on. The channel store tells them what it
// changed, so every view of a channel redraws when any of them edits it.
#include <vector>

namespace zt {

/// Told by the channel store about changes to a workspace's channels.
class ChannelObserver {
public:
    virtual ~ChannelObserver() = default;
    /// Channel `n` of group `g` changed, appeared or disappeared.
    virtual void channelRowChanged(int g, int n) = 0;
    /// Channels were created or deleted: lists of channel numbers (the
    /// emergency channels) must be refilled.
    virtual void channelRefsChanged() = 0;
    /// Many channels, or the current group, changed at once: redraw all.
    virtual void channelsReplaced() = 0;
};

/// The views of one workspace. They belong to the workspace object, not to
/// its content: a copy of a workspace starts without views (a scratch copy
/// changes quietly), and a workspace that is assigned new content keeps its
/// views, which go on showing it. Everything runs on the one UI thread.
class ChannelViews {
public:
    ChannelViews() = default;
    ChannelViews(const ChannelViews&) {}
    ChannelViews& operator=(const ChannelViews&) { return *this; }

    void add(ChannelObserver& observer);
    void remove(ChannelObserver& observer);
    std::size_t size() const { return m_observers.size(); }

    void rowChanged(int g, int n) const;
    void refsChanged() const;
    void replaced() const;

    /// The channel number last entered in the channel grid (1 until a grid
    /// has been shown); the channel edit window starts there.
    int currentChannel() const { return m_currentChannel; }
    /// Ignored outside 1..60.
    void setCurrentChannel(int n);

private:
    template <class F> void tell(F f) const;
    std::vector<ChannelObserver*> m_observers;
    int m_currentChannel = 1;
};

/// Registers an observer with a workspace's views for the registration's lifetime.
class ChannelObserverRegistration {
public:
    ChannelObserverRegistration(ChannelViews& views, ChannelObserver& observer);
    ~ChannelObserverRegistration();
    ChannelObserverRegistration(const ChannelObserverRegistration&) = delete;
    ChannelObserverRegistration& operator=(const ChannelObserverRegistration&) = delete;

private:
    ChannelViews& m_views;
    ChannelObserver& m_observer;
};

} // namespace zt
