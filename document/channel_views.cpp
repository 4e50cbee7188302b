#include "document/channel_views.h"

#include "document/radio_document.h"

#include <algorithm>

namespace zt {

void ChannelViews::add(ChannelObserver& observer) { m_observers.push_back(&observer); }

void ChannelViews::remove(ChannelObserver& observer) { std::erase(m_observers, &observer); }

template <class F> void ChannelViews::tell(F f) const {
    // A copy: an observer may close (and unregister itself or others) while
    // being told; one that has gone is not told any more.
    const std::vector<ChannelObserver*> observers = m_observers;
    for (ChannelObserver* o : observers)
        if (std::find(m_observers.begin(), m_observers.end(), o) != m_observers.end()) f(*o);
}

void ChannelViews::rowChanged(int g, int n) const {
    tell([&](ChannelObserver& o) { o.channelRowChanged(g, n); });
}

void ChannelViews::refsChanged() const {
    tell([](ChannelObserver& o) { o.channelRefsChanged(); });
}

void ChannelViews::replaced() const {
    tell([](ChannelObserver& o) { o.channelsReplaced(); });
}

void ChannelViews::setCurrentChannel(int n) {
    if (n >= 1 && n <= kChannelsPerGroup) m_currentChannel = n;
}

ChannelObserverRegistration::ChannelObserverRegistration(ChannelViews& views, ChannelObserver& observer)
    : m_views(views), m_observer(observer) {
    m_views.add(m_observer);
}

ChannelObserverRegistration::~ChannelObserverRegistration() { m_views.remove(m_observer); }

} // namespace zt
