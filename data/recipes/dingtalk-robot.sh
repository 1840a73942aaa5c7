#!/bin/bash
# SPDX-License-Identifier: MIT
# Posts what a csrc-monitor run reports to a DingTalk (钉钉) group robot as a
# Markdown message. Give it to the sweep as its --exec command:
#
#   csrc-monitor --check-all --new --exec /usr/share/csrc-monitor/recipes/dingtalk-robot.sh
#
# The robot's webhook address (https://oapi.dingtalk.com/robot/send?access_token=…)
# holds its token, so it is read from a file only you can read, never from the
# command line:
#   ${CSRC_DINGTALK_WEBHOOK_FILE:-~/.config/csrc-monitor/dingtalk-webhook}
# Give the robot the security setting "自定义关键词" with the keyword 处罚,
# which every message carries in its title.
# The payload is DingTalk's:
#   {"msgtype":"markdown","markdown":{"title":"…","text":"…"}}
# DingTalk answers {"errcode":0,…} when it took the message; any other answer
# makes this script, and so the run, fail. Needs curl and jq.
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
webhook_file=${CSRC_DINGTALK_WEBHOOK_FILE:-${XDG_CONFIG_HOME:-$HOME/.config}/csrc-monitor/dingtalk-webhook}
if [ ! -r "$webhook_file" ]; then
    echo "dingtalk-robot: put the robot's webhook address in $webhook_file (chmod 600)" >&2
    exit 2
fi
IFS= read -r webhook < "$webhook_file" || [ -n "$webhook" ]
case $webhook in
    http://* | https://*) ;;
    *) echo "dingtalk-robot: $webhook_file does not hold a web address" >&2; exit 2 ;;
esac
case $webhook in
    *[[:space:]\"\\]*) echo "dingtalk-robot: the address in $webhook_file holds a blank, a quote or a backslash" >&2; exit 2 ;;
esac

# DingTalk's Markdown breaks a line only at an empty line.
payload=$(jq --slurp --compact-output --arg gap $'\n\n' --argjson limit 18000 -f "$here/robot-message.jq" \
    | jq --compact-output '{msgtype: "markdown",
                            markdown: {title: "证监会有 \(.count) 条新的处罚信息", text: .text}}')

# The address goes to curl in a config read from a pipe, and printf is the
# shell's own, so the token is in no process's arguments.
answer=$(curl --silent --show-error --fail --max-time 20 --config <(printf 'url = "%s"\n' "$webhook") \
    --header 'Content-Type: application/json' --data-binary @- <<< "$payload")
if ! jq --exit-status '.errcode == 0' <<< "$answer" > /dev/null 2>&1; then
    echo "dingtalk-robot: the robot did not take the message: $answer" >&2
    exit 1
fi
