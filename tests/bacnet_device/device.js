'use strict';
// A BACnet/IP test device on 127.0.0.1, served by the node-bacnet stack.
//
//   node device.js --port P --instance N (--objects FILE.json | --generate COUNT)
//                  [--variant normal|no-rpm|no-segmentation|silent] [--address A]
//
// --address makes it listen on another loopback address than 127.0.0.1, so that
// several devices can share one port. An object of the list may carry property
// values of its own: "values": {"85": {"type": 4, "value": 21.5}} (property
// identifier to application tag and value); generated objects have a
// Present_Value (REAL for analog, ENUMERATED for binary, UNSIGNED for
// multi-state objects). An object without "commandable" has no Priority_Array.
//
// It answers Who-Is with I-Am and ReadProperty (and ReadPropertyMultiple unless
// the variant is no-rpm) about a Device object and its object list. It cannot
// send answers in segments: an answer larger than the request allows gets an
// Abort "segmentation not supported", as a device without segmentation does.
// Variant no-segmentation also refuses the whole object-list, so that it must be
// read element by element; variant silent never answers. It prints "ready" once
// it listens and stops when its standard input closes.

const Bacnet = require('node-bacnet');
const asn1 = require('node-bacnet/lib/asn1');
const readProperty = require('node-bacnet/lib/services/read-property');
const fs = require('fs');

const E = Bacnet.enum;
const args = {};
for (let i = 2; i < process.argv.length; i += 2) {
  args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}
const port = Number(args.port);
const instance = Number(args.instance || 1234);
const variant = args.variant || 'normal';
const address = args.address || '127.0.0.1';
if (!(port > 0 && port < 65536)) {
  console.error('device.js: --port 1..65535 is required');
  process.exit(2);
}

// Objects: [{type, instance, name, description?, commandable?}]
let objects;
if (args.objects) {
  objects = JSON.parse(fs.readFileSync(args.objects, 'utf8'));
} else {
  const count = Number(args.generate || 0);
  const types = [0, 1, 2, 3, 4, 5, 13, 14, 19];
  objects = [];
  for (let i = 0; i < count; i++) {
    const type = types[i % types.length];
    const presentValue = type <= 2 ? {type: E.ApplicationTag.REAL, value: i + 0.5}
      : type <= 5 ? {type: E.ApplicationTag.ENUMERATED, value: i % 2}
        : {type: E.ApplicationTag.UNSIGNED_INTEGER, value: 1 + i % 3};
    objects.push({
      type, instance: i + 1, name: `Point_${i + 1}`, description: `Generated point ${i + 1}`,
      commandable: type === 1 || type === 4 || type === 14,
      values: {[E.PropertyIdentifier.PRESENT_VALUE]: presentValue}
    });
  }
}
const deviceId = {type: E.ObjectType.DEVICE, instance};
const byKey = new Map(objects.map((o) => [`${o.type}:${o.instance}`, o]));
const objectList = [deviceId, ...objects.map((o) => ({type: o.type, instance: o.instance}))];
const ObjectId = E.ApplicationTag.OBJECTIDENTIFIER;
const CharString = E.ApplicationTag.CHARACTER_STRING;
const Unsigned = E.ApplicationTag.UNSIGNED_INTEGER;
const NullTag = E.ApplicationTag.NULL;
const ALL = E.ASN1_ARRAY_ALL;
const apduSizes = [50, 128, 206, 480, 1024, 1476];

function error(errorClass, errorCode) {
  return {error: {errorClass, errorCode}};
}

/// The values of one property, or {error}.
function propertyValues(objectId, property) {
  const id = property.id;
  const index = property.index;
  if (objectId.type === deviceId.type && objectId.instance === deviceId.instance) {
    if (id === E.PropertyIdentifier.OBJECT_LIST) {
      const list = objectList;
      if (index === ALL) return list.map((v) => ({type: ObjectId, value: v}));
      if (index === 0) return [{type: Unsigned, value: list.length}];
      if (index > list.length) return error(E.ErrorClass.PROPERTY, E.ErrorCode.INVALID_ARRAY_INDEX);
      return [{type: ObjectId, value: list[index - 1]}];
    }
    if (index !== ALL) return error(E.ErrorClass.PROPERTY, E.ErrorCode.PROPERTY_IS_NOT_AN_ARRAY);
    if (id === E.PropertyIdentifier.OBJECT_NAME) return [{type: CharString, value: `Test device ${instance}`}];
    if (id === E.PropertyIdentifier.OBJECT_IDENTIFIER) return [{type: ObjectId, value: deviceId}];
    return error(E.ErrorClass.PROPERTY, E.ErrorCode.UNKNOWN_PROPERTY);
  }
  const o = byKey.get(`${objectId.type}:${objectId.instance}`);
  if (!o) return error(E.ErrorClass.OBJECT, E.ErrorCode.UNKNOWN_OBJECT);
  if (id === E.PropertyIdentifier.PRIORITY_ARRAY && o.commandable) {
    if (index === ALL) return Array.from({length: 16}, () => ({type: NullTag, value: null}));
    if (index === 0) return [{type: Unsigned, value: 16}];
    if (index > 16) return error(E.ErrorClass.PROPERTY, E.ErrorCode.INVALID_ARRAY_INDEX);
    return [{type: NullTag, value: null}];
  }
  if (index !== ALL) return error(E.ErrorClass.PROPERTY, E.ErrorCode.PROPERTY_IS_NOT_AN_ARRAY);
  if (id === E.PropertyIdentifier.OBJECT_NAME) return [{type: CharString, value: o.name}];
  if (id === E.PropertyIdentifier.DESCRIPTION && o.description !== undefined) {
    return [{type: CharString, value: o.description}];
  }
  if (id === E.PropertyIdentifier.OBJECT_IDENTIFIER) return [{type: ObjectId, value: objectId}];
  if (o.values && o.values[id] !== undefined) return [o.values[id]];
  return error(E.ErrorClass.PROPERTY, E.ErrorCode.UNKNOWN_PROPERTY);
}

// Room for the largest answer measured: 2,001 identifiers of 5 octets and more.
const measureBuffer = Buffer.alloc(1 << 16);

/// Octets the encoded service data take (measured by encoding it).
function encodedSize(encode) {
  const buffer = {buffer: measureBuffer, offset: 0};
  encode(buffer);
  return buffer.offset;
}

function abortSegmentation(receiver, invokeId) {
  // node-bacnet has no call for an Abort; the PDU is three octets.
  const buffer = {buffer: Buffer.alloc(16), offset: 4};
  const apdu = [0x01, 0x00, 0x71, invokeId, 4]; // NPDU, Abort from server, reason 4
  for (const b of apdu) buffer.buffer[buffer.offset++] = b;
  client.sendBvlc(receiver, buffer);
}

function fits(request, serviceBytes) {
  // Complex-ACK header (3 octets) plus the service data.
  return 3 + serviceBytes <= apduSizes[Math.min(request.maxApdu, 5)];
}

const client = new Bacnet({port, interface: address, apduTimeout: 1000});
client.on('error', (err) => {
  console.error('device.js:', err.message);
  process.exit(1);
});

if (variant === 'silent') {
  // Listeners that do nothing: without them the stack itself would answer
  // requests it has no handler for with an Error.
  for (const name of ['whoIs', 'readProperty', 'readPropertyMultiple']) client.on(name, () => {});
} else {
  client.on('whoIs', (data) => {
    const p = data.payload;
    if (p.lowLimit !== undefined && p.highLimit !== undefined &&
        (instance < p.lowLimit || instance > p.highLimit)) {
      return;
    }
    client.iAmResponse(data.header.sender, instance, E.Segmentation.NO_SEGMENTATION, 999);
  });

  client.on('readProperty', (data) => {
    const {objectId, property} = data.payload;
    const receiver = data.header.sender;
    if (variant === 'no-segmentation' && property.id === E.PropertyIdentifier.OBJECT_LIST &&
        property.index === ALL) {
      return abortSegmentation(receiver, data.invokeId);
    }
    const values = propertyValues(objectId, property);
    if (values.error) {
      return client.errorResponse(receiver, E.ConfirmedServiceChoice.READ_PROPERTY, data.invokeId,
        values.error.errorClass, values.error.errorCode);
    }
    const size = encodedSize((b) => readProperty.encodeAcknowledge(b, objectId, property.id, property.index, values));
    if (!fits(data, size)) return abortSegmentation(receiver, data.invokeId);
    client.readPropertyResponse(receiver, data.invokeId, objectId, property, values);
  });

  if (variant !== 'no-rpm') {
    client.on('readPropertyMultiple', (data) => {
      const receiver = data.header.sender;
      const results = data.payload.properties.map((spec) => ({
        objectId: spec.objectId,
        values: spec.properties.map((property) => {
          const values = propertyValues(spec.objectId, property);
          if (values.error) {
            return {property, value: [{value: {type: 'BacnetError', ...values.error}}]};
          }
          return {property, value: values};
        })
      }));
      const size = encodedSize((b) => results.forEach((r) => asn1.encodeReadAccessResult(b, r)));
      if (!fits(data, size)) return abortSegmentation(receiver, data.invokeId);
      client.readPropertyMultipleResponse(receiver, data.invokeId, results);
    });
  }
}

client.on('listening', () => {
  process.stdout.write('ready\n');
});
process.stdin.on('end', () => process.exit(0));
process.stdin.on('close', () => process.exit(0));
process.stdin.resume();
