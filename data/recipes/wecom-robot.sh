#!/bin/bash
# SPDX-License-Identifier: MIT
# Posts what a csrc-monitor run reports to a WeCom (企业微信) group robot as a
# Markdown message. Give it to the sweep as its --exec command:
#
#   csrc-monitor --check-all --new --exec /usr/share/csrc-monitor/recipes/wecom-robot.sh
#
# The robot's webhook address (https://qyapi.weixin.qq.com/cgi-bin/webhook/send?key=…)
# holds its key, so it is read from a file only you can read, never from the
# command line:
#   ${CSRC_WECOM_WEBHOOK_FILE:-~/.config/csrc-monitor/wecom-webhook}
# The payload is WeCom's: {"msgtype":"markdown","markdown":{"content":"…"}},
# the content at most 4096 bytes. WeCom answers {"errcode":0,…} when it took
# the message; any other answer makes this script, and so the run, fail.
# Needs curl and jq.
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
webhook_file=${CSRC_WECOM_WEBHOOK_FILE:-${XDG_CONFIG_HOME:-$HOME/.config}/csrc-monitor/wecom-webhook}
if [ ! -r "$webhook_file" ]; then
    echo "wecom-robot: put the robot's webhook address in $webhook_file (chmod 600)" >&2
    exit 2
fi
IFS= read -r webhook < "$webhook_file" || [ -n "$webhook" ]
case $webhook in
    http://* | https://*) ;;
    *) echo "wecom-robot: $webhook_file does not hold a web address" >&2; exit 2 ;;
esac
case $webhook in
    *[[:space:]\"\\]*) echo "wecom-robot: the address in $webhook_file holds a blank, a quote or a backslash" >&2; exit 2 ;;
esac

payload=$(jq --slurp --compact-output --arg gap $'\n' --argjson limit 4000 -f "$here/robot-message.jq" \
    | jq --compact-output '{msgtype: "markdown", markdown: {content: .text}}')

# The address goes to curl in a config read from a pipe, and printf is the
# shell's own, so the key is in no process's arguments.
answer=$(curl --silent --show-error --fail --max-time 20 --config <(printf 'url = "%s"\n' "$webhook") \
    --header 'Content-Type: application/json' --data-binary @- <<< "$payload")
if ! jq --exit-status '.errcode == 0' <<< "$answer" > /dev/null 2>&1; then
    echo "wecom-robot: the robot did not take the message: $answer" >&2
    exit 1
fi
