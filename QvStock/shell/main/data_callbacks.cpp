/*
 * Passes the data module's calls on to a listener through whileAttached, which makes the call just
 * while the adapter is attached, on the thread that made it.
 */
#include "shell/main/data_callbacks.h"

ConnectionStatus_CallBack::ConnectionStatus_CallBack(Listener& listenerToUse) : listener(listenerToUse) {
    reconnectInterval = reconnectSeconds;
}

void ConnectionStatus_CallBack::onStatus(unsigned short status) {
    whileAttached([&] { listener.connectionStatusChanged(status); });
}

CMessageCallBack::CMessageCallBack(Listener& listenerToUse) : listener(listenerToUse) {}

void CMessageCallBack::recv(const std::string& text) {
    whileAttached([&] { listener.messageReceived(text); });
}
