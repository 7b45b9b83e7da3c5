#include "shell/main/data_callbacks.h"

ConnectionStatus_CallBack::ConnectionStatus_CallBack(Listener* listenerToUse) : listener(listenerToUse) {
    reconnectInterval = reconnectSeconds;
}

void ConnectionStatus_CallBack::onStatus(unsigned short status) {
    std::lock_guard<std::mutex> guard(lock);
    if (listener != nullptr)
        listener->connectionStatusChanged(status);
}

void ConnectionStatus_CallBack::clearListener() {
    std::lock_guard<std::mutex> guard(lock);
    listener = nullptr;
}

CMessageCallBack::CMessageCallBack(Listener* listenerToUse) : listener(listenerToUse) {}

void CMessageCallBack::recv(const std::string& text) {
    std::lock_guard<std::mutex> guard(lock);
    if (listener != nullptr)
        listener->messageReceived(text);
}

void CMessageCallBack::clearListener() {
    std::lock_guard<std::mutex> guard(lock);
    listener = nullptr;
}
