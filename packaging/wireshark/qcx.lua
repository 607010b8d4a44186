-- Wireshark dissector for the frames of the QCX-720x service program's device link, as its
-- trace files hold them (link type USER0), and for the program's events (link type USER1).
--
-- Install: copy to the Lua plugin folder ("Help > About Wireshark > Folders", e.g.
-- ~/.local/lib/wireshark/plugins/); the package puts it in the global one. Or load it for one
-- run: wireshark -X lua_script:qcx.lua trace.pcapng
--
-- Fields: qcx.kind, qcx.address, qcx.seq, qcx.command, qcx.param_id, qcx.instance, qcx.value*,
-- qcx.status, qcx.error_code, qcx.crc, qcx.crc_ok; a request and its answer are linked with
-- qcx.response_in, qcx.response_to and qcx.time (the round trip).

local band, bxor, lshift
if bit32 then
    band, bxor, lshift = bit32.band, bit32.bxor, bit32.lshift
elseif bit then
    band, bxor, lshift = bit.band, bit.bxor, bit.lshift
else -- Lua 5.3 and later: operators, compiled at run time so that older Lua reads this file
    band = load("return function(a, b) return a & b end")()
    bxor = load("return function(a, b) return a ~ b end")()
    lshift = load("return function(a, b) return a << b end")()
end

local qcx = Proto("qcx", "QCX-720x service link")

local limitTypes = {[0] = "float", [1] = "integer", [255] = "unknown"}
local statusTexts = {[0] = "Init", [1] = "Ready", [2] = "Run", [3] = "Error",
                     [4] = "Bootloader", [5] = "Resetting...", [255] = "no status"}

local f = {
    kind = ProtoField.string("qcx.kind", "Frame kind"),
    channel = ProtoField.string("qcx.channel", "Channel"),
    address = ProtoField.uint8("qcx.address", "Device address", base.DEC),
    seq = ProtoField.uint16("qcx.seq", "Sequence number", base.DEC),
    command = ProtoField.string("qcx.command", "Command"),
    command_name = ProtoField.string("qcx.command_name", "Command meaning"),
    param_id = ProtoField.uint32("qcx.param_id", "Parameter id", base.HEX),
    instance = ProtoField.uint8("qcx.instance", "Instance", base.DEC),
    count = ProtoField.uint8("qcx.count", "Entries", base.DEC),
    value = ProtoField.uint32("qcx.value", "Value bits", base.HEX),
    value_int = ProtoField.int32("qcx.value_int", "Value as integer", base.DEC),
    value_float = ProtoField.float("qcx.value_float", "Value as float"),
    value_type = ProtoField.string("qcx.value_type", "Value type"),
    limit_type = ProtoField.uint8("qcx.limit_type", "Limit type", base.DEC, limitTypes),
    minimum = ProtoField.string("qcx.minimum", "Minimum"),
    maximum = ProtoField.string("qcx.maximum", "Maximum"),
    length = ProtoField.uint32("qcx.length", "Length", base.DEC),
    text = ProtoField.string("qcx.text", "Text"),
    speed = ProtoField.uint32("qcx.speed", "Line speed (bit/s)", base.DEC),
    status = ProtoField.uint8("qcx.status", "Device status", base.DEC, statusTexts),
    error_code = ProtoField.uint8("qcx.error_code", "Error code", base.DEC),
    version = ProtoField.string("qcx.version", "Firmware version"),
    build = ProtoField.uint16("qcx.build", "Build number", base.DEC),
    unique_id = ProtoField.string("qcx.unique_id", "Unique id"),
    bootloader_command = ProtoField.uint32("qcx.bootloader_command", "Bootloader command",
                                           base.HEX),
    payload = ProtoField.string("qcx.payload", "Payload"),
    crc = ProtoField.uint16("qcx.crc", "CRC", base.HEX),
    crc_ok = ProtoField.bool("qcx.crc_ok", "CRC correct"),
    crc_echo = ProtoField.uint16("qcx.crc_echo", "Echoed request CRC", base.HEX),
    response_in = ProtoField.framenum("qcx.response_in", "Answer in", base.NONE,
                                      frametype and frametype.RESPONSE or nil),
    response_to = ProtoField.framenum("qcx.response_to", "Answer to the request in", base.NONE,
                                      frametype and frametype.REQUEST or nil),
    time = ProtoField.relative_time("qcx.time", "Time since the request"),
}
local fieldList = {}
for _, field in pairs(f) do
    fieldList[#fieldList + 1] = field
end
qcx.fields = fieldList

local e = {
    malformed = ProtoExpert.new("qcx.malformed", "Malformed frame", expert.group.MALFORMED,
                                expert.severity.ERROR),
    crc = ProtoExpert.new("qcx.crc_bad", "CRC does not match", expert.group.CHECKSUM,
                          expert.severity.WARN),
    error = ProtoExpert.new("qcx.error_answer", "The device answered with an error code",
                            expert.group.RESPONSE_CODE, expert.severity.NOTE),
    unanswered = ProtoExpert.new("qcx.unanswered", "No answer to this request",
                                 expert.group.SEQUENCE, expert.severity.NOTE),
}
qcx.experts = {e.malformed, e.crc, e.error, e.unanswered}

local commandNames = {
    ["?PR"] = "read parameter", ["PS"] = "write parameter", ["?PL"] = "read limits",
    ["?PX"] = "read many parameters", ["?DS"] = "device status", ["RS"] = "reset device",
    ["JB"] = "start built-in bootloader", ["?ID"] = "unique id", ["?IF"] = "identification",
    ["?VI"] = "firmware version", ["CS"] = "link speed", ["?BI"] = "branch id",
    ["?VB"] = "read text parameter", ["VB"] = "write text parameter",
    ["SA"] = "set device address", ["?VR"] = "read parameter (control channel)",
    ["?VL"] = "read limits (control channel)", ["?VM"] = "read metadata",
    ["VS"] = "write parameter (control channel)", ["?SD"] = "single setting download",
    ["?BC"] = "bootloader control", ["?BS"] = "firmware data block",
}

-- State of one capture, rebuilt on every read of it: the first pass links, later passes show.
local pending, requests, answers, limitTypeOf

function qcx.init()
    pending = {}     -- sequence number -> frame number of the request awaiting its answer
    requests = {}    -- frame number of a request -> {command, ids, crc, ts, answer}
    answers = {}     -- frame number of an answer -> frame number of its request
    limitTypeOf = {} -- "id/instance" -> limit type read from the device
end

local function crc16(text)
    local crc = 0
    for i = 1, #text do
        crc = bxor(crc, lshift(text:byte(i), 8))
        for _ = 1, 8 do
            if band(crc, 0x8000) ~= 0 then
                crc = band(bxor(lshift(crc, 1), 0x1021), 0xFFFF)
            else
                crc = band(lshift(crc, 1), 0xFFFF)
            end
        end
    end
    return crc
end

-- The number of `digits` hex digits at 1-based position `at` of `text`, or nil.
local function hex(text, at, digits)
    local part = text:sub(at, at + digits - 1)
    if #part ~= digits or part:find("[^0-9A-Fa-f]") then
        return nil
    end
    return tonumber(part, 16)
end

local function toSigned(bits)
    if bits >= 0x80000000 then
        return bits - 0x100000000
    end
    return bits
end

local function toFloat(bits)
    if bits == 0 then
        return 0.0
    end
    local sign = bits >= 0x80000000 and -1 or 1
    local exponent = math.floor(bits / 0x800000) % 0x100
    local mantissa = bits % 0x800000
    if exponent == 0xFF then
        return mantissa == 0 and sign * math.huge or 0 / 0
    end
    if exponent == 0 then
        return sign * mantissa * 2 ^ -149
    end
    return sign * (1 + mantissa / 0x800000) * 2 ^ (exponent - 127)
end

local function hexText(text, at, bytes)
    local out = {}
    for i = 0, bytes - 1 do
        local b = hex(text, at + 2 * i, 2)
        if not b then
            break
        end
        out[#out + 1] = string.char(b)
    end
    return table.concat(out)
end

-- A parameter value: its bits, and as the number its type says (both when unknown).
local function addValue(tree, range, bits, key)
    tree:add(f.value, range, bits)
    local kind = key and limitTypeOf[key]
    if kind == 0 then
        tree:add(f.value_type, range, "float")
        tree:add(f.value_float, range, toFloat(bits))
    elseif kind == 1 then
        tree:add(f.value_type, range, "integer")
        tree:add(f.value_int, range, toSigned(bits))
    else
        tree:add(f.value_int, range, toSigned(bits))
        tree:add(f.value_float, range, toFloat(bits))
    end
end

-- Parameter id (8 or 4 digits) and instance at 1-based position `at` of the payload text;
-- returns the "id/instance" key.
local function addTarget(tree, tvb, base, text, at, idDigits)
    local id = hex(text, at, idDigits)
    local instance = hex(text, at + idDigits, 2)
    if not id or not instance then
        return nil
    end
    tree:add(f.param_id, tvb(base + at - 1, idDigits), id)
    tree:add(f.instance, tvb(base + at - 1 + idDigits, 2), instance)
    return string.format("%08X/%d", id, instance)
end

-- The fields of a request payload (`text`, starting at byte `base` of the frame).
local function dissectRequest(tree, tvb, base, text, command, info)
    local keys = {}
    if command == "?PR" or command == "?PL" then
        keys[1] = addTarget(tree, tvb, base, text, 4, 8)
    elseif command == "PS" then
        keys[1] = addTarget(tree, tvb, base, text, 3, 8)
        local bits = hex(text, 13, 8)
        if bits then
            addValue(tree, tvb(base + 12, 8), bits, keys[1])
        end
    elseif command == "?PX" then
        local count = hex(text, 4, 2) or 0
        tree:add(f.count, tvb(base + 3, 2), count)
        for i = 0, count - 1 do
            local at = 6 + 10 * i
            if #text < at + 9 then
                break
            end
            keys[#keys + 1] = addTarget(tree, tvb, base, text, at, 8)
        end
    elseif command == "?VB" or command == "?VR" or command == "?VL" or command == "?VM" then
        keys[1] = addTarget(tree, tvb, base, text, 4, 4)
    elseif command == "VB" then
        keys[1] = addTarget(tree, tvb, base, text, 3, 4)
        local length = hex(text, 17, 4)
        if length then
            tree:add(f.length, tvb(base + 16, 4), length)
            tree:add(f.text, tvb(base + 22, math.max(0, math.min(2 * length, #text - 22))),
                     hexText(text, 23, length))
        end
    elseif command == "VS" then
        keys[1] = addTarget(tree, tvb, base, text, 3, 4)
        local bits = hex(text, 9, 8)
        if bits then
            addValue(tree, tvb(base + 8, 8), bits, keys[1])
        end
    elseif command == "CS" then
        local speed = hex(text, 3, 8)
        if speed then
            tree:add(f.speed, tvb(base + 2, 8), speed)
            info[#info + 1] = speed .. " bit/s"
        end
    elseif command == "?BC" then
        local code = hex(text, 4, 8)
        if code then
            tree:add(f.bootloader_command, tvb(base + 3, 8), code)
        end
    elseif command == "?BS" then
        local length = hex(text, 4, 8)
        if length then
            tree:add(f.length, tvb(base + 3, 8), length)
        end
    elseif command == "?SD" and #text > 3 then
        tree:add(f.text, tvb(base + 3, #text - 3), text:sub(4))
    end
    if keys[1] then
        info[#info + 1] = keys[1]
    end
    return keys
end

-- The fields of a data answer to `request` (nil when the request is not in the capture).
local function dissectAnswer(tree, tvb, base, text, request, info)
    local command = request and request.command
    local range = tvb(base, #text)
    if command == "?PR" or command == "?VR" then
        local bits = hex(text, 1, 8)
        if bits then
            addValue(tree, tvb(base, 8), bits, request.keys[1])
        end
    elseif command == "?PL" or command == "?VL" then
        local kind = hex(text, 1, 2)
        if kind then
            tree:add(f.limit_type, tvb(base, 2), kind)
            local low, high = hex(text, 3, 8), hex(text, 11, 8)
            local function show(bits)
                if not bits then
                    return "?"
                end
                if kind == 0 then
                    return string.format("%g", toFloat(bits))
                end
                return tostring(toSigned(bits))
            end
            tree:add(f.minimum, tvb(base + 2, math.min(8, #text - 2)), show(low))
            tree:add(f.maximum, tvb(base + 10, math.max(0, math.min(8, #text - 10))), show(high))
            if request.keys[1] then
                limitTypeOf[request.keys[1]] = kind
            end
        end
    elseif command == "?PX" then
        for i, key in ipairs(request.keys) do
            local bits = hex(text, 8 * (i - 1) + 1, 8)
            if not bits then
                break
            end
            addValue(tree, tvb(base + 8 * (i - 1), 8), bits, key)
        end
    elseif command == "?DS" then
        local status = hex(text, 1, 2)
        if status then
            tree:add(f.status, tvb(base, 2), status)
            info[#info + 1] = statusTexts[status] or "unknown status"
        end
    elseif command == "?IF" or command == "?VM" or command == "?SD" then
        tree:add(f.text, range, text)
    elseif command == "?VI" then
        local version, build = hex(text, 1, 4), hex(text, 5, 4)
        if version and build then
            tree:add(f.version, tvb(base, 4), string.format("%d.%02d", math.floor(version / 100),
                                                            version % 100))
            tree:add(f.build, tvb(base + 4, 4), build)
        end
    elseif command == "?ID" then
        local groups = {}
        for i = 0, 5 do
            groups[#groups + 1] = text:sub(4 * i + 1, 4 * i + 4):upper()
        end
        tree:add(f.unique_id, tvb(base, math.min(24, #text)), table.concat(groups, "-"))
    elseif command == "?VB" then
        local length = hex(text, 1, 4)
        if length then
            tree:add(f.length, tvb(base, 4), length)
            tree:add(f.text, range, hexText(text, 7, math.min(length, 232)))
        end
    end
end

-- The request-answer link of this frame, made on the first pass.
local function link(pinfo, isRequest, seq, request)
    if pinfo.visited then
        return
    end
    if isRequest then
        requests[pinfo.number] = request
        pending[seq] = pinfo.number
    else
        local at = pending[seq]
        if at then
            pending[seq] = nil
            answers[pinfo.number] = at
            requests[at].answer = requests[at].answer or pinfo.number
        end
    end
end

local function dissect(tvb, pinfo, root)
    pinfo.cols.protocol = "QCX"
    local length = tvb:captured_len()
    local tree = root:add(qcx, tvb())
    local raw = tvb:raw(0, length)
    local start = raw:sub(1, 1)
    local isRequest = start == "%" or start == "#"
    local body = raw:sub(-1) == "\r" and raw:sub(1, -2) or raw
    local address, seq = hex(body, 2, 2), hex(body, 4, 4)
    if not (isRequest or start == "!") or #body < 11 or not address or not seq
        or #body == #raw then
        tree:add_proto_expert_info(e.malformed)
        pinfo.cols.info = "Malformed frame"
        if #body >= 1 then
            tree:add(f.payload, tvb(0, #body), body)
        end
        return length
    end

    local info = {}
    tree:add(f.address, tvb(1, 2), address)
    tree:add(f.seq, tvb(3, 4), seq)
    if isRequest then
        local channel = start == "%" and "service" or "control"
        tree:add(f.kind, tvb(0, 1), "request")
        tree:add(f.channel, tvb(0, 1), channel)
        local payload = body:sub(8, -5)
        local command = payload:sub(1, 1) == "?" and payload:sub(1, 3) or payload:sub(1, 2)
        if #payload > 0 then
            tree:add(f.payload, tvb(7, #payload), payload)
            tree:add(f.command, tvb(7, #command), command)
            tree:add(f.command_name, tvb(7, #command), commandNames[command] or "unknown")
        end
        info[#info + 1] = command
        local keys = dissectRequest(tree, tvb, 7, payload, command, info)
        local crc = hex(body, #body - 3, 4)
        local crcOk = crc == crc16(body:sub(1, -5))
        tree:add(f.crc, tvb(#body - 4, 4), crc or 0)
        local check = tree:add(f.crc_ok, tvb(#body - 4, 4), crcOk)
        if not crcOk then
            check:add_proto_expert_info(e.crc)
        end
        link(pinfo, true, seq, {command = command, keys = keys, crc = crc, ts = pinfo.abs_ts})
        local request = requests[pinfo.number]
        if request and request.answer then
            tree:add(f.response_in, request.answer)
        elseif address ~= 255 then
            tree:add_proto_expert_info(e.unanswered)
        end
        pinfo.cols.info = string.format("Request %s (%s) to %d, seq %d", table.concat(info, " "),
                                        channel, address, seq)
        return length
    end

    local isAcknowledge = #body == 11
    local payload = isAcknowledge and "" or body:sub(8, -5)
    local kind = isAcknowledge and "acknowledge"
        or (payload:sub(1, 1) == "+" and "error answer" or "data answer")
    tree:add(f.kind, tvb(0, 1), kind)
    link(pinfo, false, seq)
    local requestAt = answers[pinfo.number]
    local request = requestAt and requests[requestAt]
    if request then
        tree:add(f.command, request.command)
        tree:add(f.response_to, requestAt)
        -- The capture's times as one number lose their nanoseconds: microseconds are shown.
        local micros = math.floor((pinfo.abs_ts - request.ts) * 1e6 + 0.5)
        tree:add(f.time, NSTime.new(math.floor(micros / 1e6), (micros % 1000000) * 1000))
    end
    local crc = hex(body, 8 + #payload, 4)
    if isAcknowledge then
        tree:add(f.crc_echo, tvb(7, 4), crc or 0)
        if request and request.crc then
            tree:add(f.crc_ok, tvb(7, 4), crc == request.crc)
        end
    else
        tree:add(f.payload, tvb(7, #payload), payload)
        local crcOk = crc == crc16(body:sub(1, -5))
        tree:add(f.crc, tvb(#body - 4, 4), crc or 0)
        local check = tree:add(f.crc_ok, tvb(#body - 4, 4), crcOk)
        if not crcOk then
            check:add_proto_expert_info(e.crc)
        end
        if kind == "error answer" then
            local code = hex(payload, 2, 2)
            tree:add(f.error_code, tvb(8, 2), code or 0)
            tree:add_proto_expert_info(e.error)
            info[#info + 1] = "error code " .. tostring(code)
        else
            dissectAnswer(tree, tvb, 7, payload, request, info)
        end
    end
    local to = request and (" to " .. request.command) or ""
    pinfo.cols.info = string.format("%s%s from %d, seq %d %s", (kind:gsub("^%l", string.upper)), to,
                                    address, seq, table.concat(info, " "))
    return length
end

-- A frame that the decoding above cannot take apart is marked malformed, never an error.
function qcx.dissector(tvb, pinfo, root)
    local ok, result = pcall(dissect, tvb, pinfo, root)
    if ok then
        return result
    end
    root:add(qcx, tvb()):add_proto_expert_info(e.malformed, "Malformed frame: " .. tostring(result))
    pinfo.cols.info = "Malformed frame"
    return tvb:captured_len()
end

-- The program's events: one text line each, also the packet's comment.
local event = Proto("qcx_event", "QCX-720x service program event")
local eventText = ProtoField.string("qcx_event.text", "Event")
event.fields = {eventText}

function event.dissector(tvb, pinfo, root)
    pinfo.cols.protocol = "QCX event"
    local text = tvb:raw(0, tvb:captured_len())
    root:add(event, tvb()):add(eventText, tvb(), text)
    pinfo.cols.info = text
    return tvb:captured_len()
end

local encaps = wtap_encaps or wtap
local byEncapsulation = DissectorTable.get("wtap_encap")
byEncapsulation:add(encaps.USER0, qcx)
byEncapsulation:add(encaps.USER1, event)
