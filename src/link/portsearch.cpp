/*
 * Searches the COM entries for the device as an Exchange with no timer: ComFind() calls tick()
 * itself in a loop, running pending events between steps, until the search stops running. step()
 * first opens each entry from 1 to 99 to record which ones open, then returns to entry 0. It then
 * tries the openable entries from 99 down, sending 'E' first while a transfer left the device in
 * interface mode, and ends at the first that identifies. Stop, a refused tick and handOver() each
 * end the loop; ComFind() returns true only in the Found state.
 */
#include "link/portsearch.h"

#include "link/comlink.h"

#include <QCoreApplication>
#include <cstring>

namespace rq7 {

void leaveInterfaceMode()
{
    if (!Exchange::deviceInInterfaceMode() || !ComHandle())
        return;
    ComWriteByte('E');
    char reply[kLineMax];
    const int n = ComReadLine(reply, sizeof reply);
    if (n >= 4 && std::memcmp(reply, "MEAS", 4) == 0)
        Exchange::setDeviceInInterfaceMode(false);
}

void PortSearch::selectEntry(int n)
{
    if (select)
        select(n);
    else
        link().selection = n;
}

void PortSearch::closeWithOff()
{
    // Entry 0 is always marked present; the selection moves to it and ComOpen runs only while a
    // port handle is open.
    link().PortPresent[0] = true;
    if (ComHandle()) {
        selectEntry(0);
        ComOpen();
    }
    if (refresh)
        refresh();
}

bool PortSearch::ComFind()
{
    // Events run between ports, so a click could start a second search in
    // the middle of this one and close the port it is about to find.
    if (running())
        return false;
    m_state = SearchState::OpenPass;
    m_i = kFirstPort;
    begin();
    while (running()) {
        QCoreApplication::processEvents();
        if (!tick() && running()) {
            // Asked from inside another exchange's tick: nothing is searched.
            m_state = SearchState::NotFound;
            finish();
        }
    }
    return m_state == SearchState::Found;
}

void PortSearch::handOver()
{
    if (!running())
        return;
    m_state = SearchState::HandedOver;
    stop();
}

void PortSearch::step()
{
    ComLink &l = link();
    switch (m_state) {
    case SearchState::OpenPass:
        if (stopNow()) {
            m_state = SearchState::CloseAfterOpen;
            break;
        }
        selectEntry(m_i);
        ComOpen();
        l.PortPresent[m_i] = ComHandle();
        if (refresh)
            refresh();
        if (++m_i > kLastPort)
            m_state = SearchState::CloseAfterOpen;
        break;
    case SearchState::CloseAfterOpen:
        closeWithOff();
        m_i = kFirstPort;
        m_state = SearchState::AskPass;
        break;
    case SearchState::AskPass: {
        if (stopNow()) {
            m_state = SearchState::NotFound;
            break;
        }
        // Ports that did not open are passed over at once.
        while (m_i <= kLastPort && !l.PortPresent[kLastPort + 1 - m_i])
            ++m_i;
        if (m_i > kLastPort) {
            m_state = SearchState::NotFound;
            break;
        }
        // m_i counts up while the entry tried counts down: m_i=1 tries entry 99, m_i=99 tries
        // entry 1; the post-increment readies the next tick.
        const int n = kLastPort + 1 - m_i++;
        selectEntry(n);
        ComOpen();
        leaveInterfaceMode();
        if (ComIdentify()) {
            m_state = SearchState::Found;
            finish();
            emit deviceFound();
        }
        break;
    }
    case SearchState::NotFound:
        closeWithOff();
        ShowNoEcho();
        finish();
        break;
    // HandedOver and Idle only finish, leaving the port, the selection and the list as they are.
    default:
        finish();
        break;
    }
}

} // namespace rq7
