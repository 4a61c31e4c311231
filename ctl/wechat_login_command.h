#pragma once

#include "ctl_command.h"

namespace zanthe::ctl {

// `zanthectl wechat login`: exit 0 once connected, 1 when the attempt fails.
QCoro::Task<int> runWechatLogin(CtlInvocation invocation);

} // namespace zanthe::ctl
